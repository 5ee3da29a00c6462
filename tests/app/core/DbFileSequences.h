#pragma once

// What the generated sequences of the database file's life share with the test of failing system
// calls: a program folder on a small disk of its own, the files a sequence starts from, what a file
// looks like now (to tell whether anything changed it), boxes answered by the generated answers and
// noted, and a moment run with a limit on its time.

#include "CoreFixture.h"
#include "SmallDisk.h"

#include "library/NetworkFixture.h"

#include "core/DatabaseFile.h"
#include "core/MessageBoxes.h"

#include "zamcore/DbFileCheck.h"
#include "zamcore/DbSchema.h"
#include "zamcore/cSystem.h"
#include "zamplatform/MessageSink.h"
#include "zamplatform/ProgramFolder.h"
#include "zamplatform/SettingsStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zamtest::sequences {

inline QString db()
{
    return zamo::DatabaseUpkeep::databasePath();
}
inline QString backup()
{
    return zamo::DatabaseUpkeep::backupPath();
}
inline QString dataFolder()
{
    return QFileInfo(db()).absolutePath();
}

// What stands at a path, as far as a change to it shows: its kind, and a regular file's bytes (their
// digest), a link's target. Never opens anything but a regular file, and that without waiting.
inline QByteArray lookOf(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) return QByteArrayLiteral("nothing");
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(name.constData(), target, sizeof target);
        return QByteArrayLiteral("link:") + QByteArray(target, n > 0 ? int(n) : 0);
    }
    if (!S_ISREG(st.st_mode)) return QByteArrayLiteral("kind:") + QByteArray::number(uint(st.st_mode & S_IFMT));
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return QByteArrayLiteral("unreadable");
    QCryptographicHash hash(QCryptographicHash::Sha1);
    char block[65536];
    for (ssize_t n = 0; (n = ::read(fd, block, sizeof block)) > 0;) hash.addData(QByteArrayView(block, n));
    ::close(fd);
    return QByteArrayLiteral("file:") + hash.result().toHex();
}

// The network a whole database at path holds, by its name; none when the file is no whole database
// this version opens.
inline std::optional<QString> wholeNetworkAt(const QString& path)
{
    if (zamo::DbFileLife::examine(path, zamo::DbFileLife::Depth::Whole) != zamo::DbFileLife::Condition::Whole)
        return std::nullopt;
    const std::optional<zam::db::StoredSystem> stored = zam::db::storedSystem(path);
    if (!stored) return std::nullopt;
    return stored->name;
}

// A database holding a small network of this name at path (what a run of the program saved there).
inline bool makeNetwork(const QString& path, const QString& name, int sites = 2)
{
    QFile::remove(path);
    zam::db::Schema::createTemplate(path);
    zam::cSystem built;
    zamfixture::buildNetwork(built, zamfixture::NetworkSize{sites, 2, 3, 1, 1, 1, 1});
    built.setSystemName(name);
    return built.SaveDB(path);
}

// Every box shown, answered in turn by the answers given (a button the box has; past the last
// answer, the one a user closing the box gives: Cancel, or No, or OK), and noted with its text.
class AnsweringBoxes : public zamo::MessageBoxes {
public:
    explicit AnsweringBoxes(std::shared_ptr<zamo::TextProvider> texts) : m_texts(std::move(texts)) {}
    void answerWith(const std::vector<int>& answers) { m_answers.assign(answers.begin(), answers.end()); }
    const std::vector<QString>& shown() const { return m_shown; }

    int msgBox(const QString& text, Buttons buttons, Icon, const QString&) override
    {
        m_shown.push_back(text);
        const int choice = m_answers.empty() ? kClosed : m_answers.front();
        if (!m_answers.empty()) m_answers.pop_front();
        switch (buttons) {
        case YesNo: return choice % 2 == 0 ? Yes : No;
        case YesNoCancel: return std::array{Yes, No, Cancel}[size_t(choice % 3)];
        case OkCancel: return choice % 2 == 0 ? Ok : Cancel;
        case RetryCancel: return Cancel;
        case AbortRetryIgnore: return Abort;
        case OkOnly: break;
        }
        return Ok;
    }
    int showDialog(const QString& text, const QString&, int, int, int, int) override
    {
        m_shown.push_back(text);
        return Ok;
    }
    const zamo::TextProvider* texts() const override { return m_texts.get(); }

private:
    static constexpr int kClosed = 5; // the last button: No of Yes and No, Cancel of three

    std::shared_ptr<zamo::TextProvider> m_texts;
    std::deque<int> m_answers;
    std::vector<QString> m_shown;
};

// One run of the program's moments: the shell's context over a settings file that outlives the run
// (the record of the network last opened is the one of the program's earlier runs), its boxes
// answered by the generated answers.
struct ProgramRun {
    explicit ProgramRun(const QString& settingsFile)
    {
        c.services.settings = std::make_shared<zam::IniSettingsStore>(settingsFile);
        c.services.boxes = boxes;
    }
    zamo::DatabaseFilePorts ports() { return c.databaseFile(); }
    // The leading words of text N (up to its first placeholder): what a box made from it holds.
    QString lead(int text) const { return c.texts->text(text).section(QLatin1Char('%'), 0, 0).trimmed(); }
    bool shownWith(int text, size_t from = 0) const
    {
        for (size_t i = from; i < boxes->shown().size(); ++i)
            if (boxes->shown()[i].contains(lead(text))) return true;
        return false;
    }

    CoreServices c;
    std::shared_ptr<AnsweringBoxes> boxes = std::make_shared<AnsweringBoxes>(c.texts);
};

// The library's messages while the moments run, noted (a run shows them through its boxes, which
// the properties read); the test's own sink is back when it ends.
class NotedMessages : public zam::MessageSink {
public:
    void show(Kind, const QString& text, const QString&) override { m_texts.push_back(text); }
    const std::vector<QString>& texts() const { return m_texts; }
    // Installs a noting sink for as long as the returned holder lives.
    struct Installed {
        Installed() : before(zam::messageSink()) { zam::setMessageSink(noted); }
        ~Installed() { zam::setMessageSink(before); }
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;
        std::shared_ptr<zam::MessageSink> before;
        std::shared_ptr<NotedMessages> noted = std::make_shared<NotedMessages>();
    };

private:
    std::vector<QString> m_texts;
};

// Runs a moment with a limit on its time: false when it was still running after `seconds` (it is
// then let go: a reader waiting on a named pipe at one of the paths gets a writer that closes at
// once, and the moment is waited for).
inline bool withinTime(const std::function<void()>& moment, const QStringList& pipes, int seconds = 20)
{
    std::future<void> done = std::async(std::launch::async, moment);
    if (done.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready) {
        done.get();
        return true;
    }
    for (const QString& pipe : pipes) {
        const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
    }
    done.wait();
    return false;
}

} // namespace zamtest::sequences
