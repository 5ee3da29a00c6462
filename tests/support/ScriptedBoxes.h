#pragma once

// The message-box facade of the program's tests: a test says which boxes it expects, in order, with
// the answer each gets; a box nobody expected fails the test and answers Cancel, so no test ever
// blocks on a modal window. A box without a title fails the test too: every box is titled.

#include "core/MessageBoxes.h"
#include "core/TextProvider.h"

#include <QString>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace zamtest {

enum class BoxKind { Standard, Dialog };

struct ShownBox {
    BoxKind kind;
    QString text;
    QString title;
    int buttonsOrStyle;
    int icon;
};

class ScriptedBoxes : public zamo::MessageBoxes {
public:
    explicit ScriptedBoxes(std::shared_ptr<zamo::TextProvider> texts = {}) : m_texts(std::move(texts)) {}
    ~ScriptedBoxes() override { verify(); }

    // The next box is of this kind, its text contains text N of the provider, and gets this answer.
    void expectBox(BoxKind kind, int textNumber, int answer)
    {
        m_expected.push_back({kind, m_texts ? m_texts->text(textNumber) : QString(), answer});
    }
    // The next box is of this kind, its text contains the given words, and gets this answer.
    void expectBoxText(BoxKind kind, const QString& contains, int answer)
    {
        m_expected.push_back({kind, contains, answer});
    }
    // Fails the test for every expected box that was not shown; forgets them.
    void verify()
    {
        for (const auto& e : m_expected) ADD_FAILURE() << "expected box not shown: " << e.contains.toStdString();
        m_expected.clear();
    }
    const std::vector<ShownBox>& shown() const { return m_shown; }

    int msgBox(const QString& text, Buttons buttons, Icon icon, const QString& title) override
    {
        m_shown.push_back({BoxKind::Standard, text, title, buttons, icon});
        expectTitle(text, title);
        return answer(BoxKind::Standard, text);
    }
    int showDialog(const QString& text, const QString& title, int style, int, int, int picture) override
    {
        m_shown.push_back({BoxKind::Dialog, text, title, style, picture});
        expectTitle(text, title);
        return answer(BoxKind::Dialog, text);
    }
    // The program's title in the provider's language (text 115).
    const zamo::TextProvider* texts() const override { return m_texts.get(); }
    QString programTitle() const override
    {
        return m_texts && m_texts->has(115) ? m_texts->text(115) : zamo::kProgramTitle;
    }

private:
    struct Expected {
        BoxKind kind;
        QString contains;
        int answer;
    };
    static void expectTitle(const QString& text, const QString& title)
    {
        EXPECT_FALSE(title.trimmed().isEmpty()) << "box without a title: " << text.toStdString();
    }
    int answer(BoxKind kind, const QString& text)
    {
        if (m_expected.empty()) {
            ADD_FAILURE() << "unexpected box: " << text.toStdString();
            return Cancel;
        }
        Expected e = m_expected.front();
        m_expected.pop_front();
        EXPECT_EQ(int(e.kind), int(kind)) << "box of another kind: " << text.toStdString();
        EXPECT_TRUE(text.contains(e.contains))
            << "box text \"" << text.toStdString() << "\" lacks \"" << e.contains.toStdString() << "\"";
        return e.answer;
    }

    std::shared_ptr<zamo::TextProvider> m_texts;
    std::deque<Expected> m_expected;
    std::vector<ShownBox> m_shown;
};

} // namespace zamtest
