#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace zam {

// A long text kept compressed, for a text that must stay at hand but is seldom read: a whole
// network's violation list is hundreds of megabytes of UTF-16 that compress to a few dozen. Packed
// and unpacked in pieces on a few threads, so that a list of that size takes a fraction of a second
// either way. Copies share the packed bytes; a packed text never changes.
class PackedText {
public:
    PackedText() = default;
    // The text packed; the empty text packs to nothing (a null and an empty text unpack alike, empty).
    static PackedText pack(const QString& text);
    // The text again, exactly as it was packed.
    QString unpack() const;

    bool isEmpty() const { return m_length == 0; }
    // The length of the text in characters, and the room its packed pieces take.
    qsizetype length() const { return m_length; }
    qsizetype packedBytes() const;
    // Whether two hold the same packed bytes (copies of one another).
    bool sharesWith(const PackedText& other) const { return m_pieces == other.m_pieces; }

private:
    // A piece: its UTF-16 characters from `from`, their UTF-8 compressed.
    struct Piece {
        qsizetype from = 0;
        qsizetype length = 0;
        QByteArray packed;
    };
    std::shared_ptr<const std::vector<Piece>> m_pieces;
    qsizetype m_length = 0;
};

} // namespace zam
