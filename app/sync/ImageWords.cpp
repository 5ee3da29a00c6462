/*
 * Grows a word list through one bounds-checked insert, which appending reuses.
 */
#include "sync/ImageWords.h"

#include "zamplatform/ZamError.h"

namespace zamo {

void ImageWords::InsertWord(int index, ROMWord word)
{
    if (m_words.empty()) {
        m_words.push_back(word);
        return;
    }
    if (index < 0 || index > static_cast<int>(m_words.size())) zam::raiseRuntime(zam::errSubscriptOutOfRange);
    m_words.insert(m_words.begin() + index, word);
}

void ImageWords::appendItem(const WordList& itemWords)
{
    // The bound is read afresh for each word: 1, 2, 3 into {9} give {1, 2, 3, 9}.
    for (const ROMWord w : itemWords) InsertWord(upperBound(), w);
}

} // namespace zamo
