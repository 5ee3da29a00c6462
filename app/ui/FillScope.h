#pragma once

// A screen or presenter fills its controls from the model under a FillScope; the handlers of those
// controls' change signals ask the FillState and do nothing while it is held, so that a fill never
// writes back into the model (QSignalBlocker alone cannot serve where a fill must let some signals
// through, such as a tree's own selection or a panel's layout).
//
//     ui::FillState m_fill;
//     ...
//     const ui::FillScope filling(m_fill);
//     m_name->setText(device.name);
//     ...
//     connect(m_name, &QLineEdit::textChanged, this, [this] { if (!m_fill.filling()) typed(); });
//
// Scopes nest: a fill inside a fill is still one fill, until the outermost scope ends.
//
// No widgets here: presenters of a screen's rules target use it too.

namespace zamo::ui {

class FillState {
public:
    bool filling() const { return m_depth > 0; }

private:
    friend class FillScope;
    int m_depth = 0;
};

// Holds the fill state for as long as it lives.
class FillScope {
public:
    explicit FillScope(FillState& state) : m_state(state) { ++m_state.m_depth; }
    ~FillScope() { --m_state.m_depth; }
    FillScope(const FillScope&) = delete;
    FillScope& operator=(const FillScope&) = delete;

private:
    FillState& m_state;
};

} // namespace zamo::ui
