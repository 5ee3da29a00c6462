#pragma once

#include <QString>
#include <optional>

namespace zam {
class cSystem;
}

namespace zamo {

class TextProvider;

// The longest name or line a network's file may hold for the program to open it: five times what any
// field takes (50 characters) and more than a text column of the database ever held (255), so that
// only a file another program wrote reaches it. A longer text would hold the window for seconds at
// every layout of a tree, a tab or a box that shows it.
inline constexpr qsizetype kLongestNetworkText = 255;

// The first of the network's names and lines (the system's name and specialist, each site's name,
// description and telephone number, each controller's name and description, each station's name)
// longer than that: its first characters and its length. None when every one is within it.
struct OverlongText {
    QString start;
    qsizetype length = 0;
};
std::optional<OverlongText> firstOverlongText(const zam::cSystem& network);

// Why such a file is not opened, in the words of texts (text 1628): its first characters set apart
// from the sentence, its length and the limit.
QString overlongTextWords(const OverlongText& text, const TextProvider& texts);

} // namespace zamo
