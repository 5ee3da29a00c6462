#include "zamcore/PackedText.h"

#include "RunSplit.h"

#include <QStringView>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <new>
#include <thread>

namespace zam {

namespace {
// A piece's characters: small enough that a few threads share a list's pieces evenly, large enough
// that the compression finds the list's repeats.
constexpr qsizetype kPieceLength = qsizetype(1) << 22;
constexpr unsigned kMostThreads = 4;
// The fastest compression: a violation list's repeated names and markup pack well at any level.
constexpr int kLevel = 1;

// Each piece by one thread of a few, the pieces taken in turn.
void forEachPiece(size_t pieces, const std::function<void(size_t)>& work)
{
    const size_t threads = std::min<size_t>({pieces, kMostThreads, std::max(1u, std::thread::hardware_concurrency())});
    std::atomic<size_t> next{0};
    runSplit(threads, [&](size_t) {
        for (size_t i = next++; i < pieces; i = next++) work(i);
    });
}
} // namespace

PackedText PackedText::pack(const QString& text)
{
    PackedText packed;
    if (text.isEmpty()) return packed;
    auto pieces = std::make_shared<std::vector<Piece>>();
    for (qsizetype from = 0; from < text.size();) {
        qsizetype length = std::min(kPieceLength, text.size() - from);
        // A surrogate pair stays whole in one piece, so that each piece is text of its own.
        if (from + length < text.size() && text.at(from + length - 1).isHighSurrogate()) --length;
        pieces->push_back({from, length, {}});
        from += length;
    }
    forEachPiece(pieces->size(), [&](size_t i) {
        Piece& piece = (*pieces)[i];
        const QByteArray utf8 = QStringView(text).mid(piece.from, piece.length).toUtf8();
        piece.packed = qCompress(utf8, kLevel);
    });
    packed.m_length = text.size();
    packed.m_pieces = std::move(pieces);
    return packed;
}

QString PackedText::unpack() const
{
    if (isEmpty()) return {};
    QString text(m_length, Qt::Uninitialized);
    QChar* to = text.data();
    forEachPiece(m_pieces->size(), [&](size_t i) {
        const Piece& piece = (*m_pieces)[i];
        const QString part = QString::fromUtf8(qUncompress(piece.packed));
        // Packed from this very text, a piece unpacks to its own length; it unpacks to nothing only
        // where the room for it could not be had.
        if (part.size() != piece.length) throw std::bad_alloc();
        std::memcpy(to + piece.from, part.constData(), size_t(piece.length) * sizeof(QChar));
    });
    return text;
}

qsizetype PackedText::packedBytes() const
{
    qsizetype bytes = 0;
    if (m_pieces)
        for (const Piece& piece : *m_pieces) bytes += piece.packed.size();
    return bytes;
}

} // namespace zam
