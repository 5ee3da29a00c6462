#pragma once

#include "sync/RomGen.h"

namespace zamo {

// The word list of one controller image while it is being compiled. Its emptiness is a state of its
// own, so a first word that is itself 0 (nibble 0 holding 0) is kept like any other word.
class ImageWords {
public:
    bool empty() const { return m_words.empty(); }
    const WordList& words() const { return m_words; }
    // The index of the last word; 0 for the empty list.
    int upperBound() const { return m_words.empty() ? 0 : static_cast<int>(m_words.size()) - 1; }

    // Into the empty list the word goes as its only word; otherwise it is inserted at the index
    // (0 to the word count), the words from there on moving up by one. An index beyond the end
    // raises error 9.
    void InsertWord(int index, ROMWord word);

    // Adds an item's words the way every item builder does: each at the list's upper bound, so each
    // lands in front of the list's last word and the list's first word stays last. Controllers have
    // always been sent their words in this order (control word, w2 ... wn, w1).
    void appendItem(const WordList& itemWords);

private:
    WordList m_words;
};

} // namespace zamo
