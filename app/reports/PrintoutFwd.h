#pragma once

// The names every printout's header declares its source and entry point with: the network it prints,
// the surface it draws on and the texts of the language it is printed in.

namespace zam {
class cSystem;
}

namespace zamo {
class PrinterSurface;
class TextProvider;
} // namespace zamo
