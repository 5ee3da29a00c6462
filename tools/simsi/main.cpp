// zamo-simsi: a simulated site interface on a pseudo-terminal, for trying the program without field
// hardware. It prints the device to give the program as its COM port, then answers until stopped
// (Ctrl+C), printing what it receives.
#include "PtySiteInterface.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// The signal handler sets this and the wait loop in main polls it. The type is one that C++ lets a
// handler write, and volatile makes the loop read it afresh on each turn.
volatile std::sig_atomic_t g_stop = 0;

// Only sets the flag. Stopping the simulator and removing the link wait until main's loop has
// ended, because little else may be called from a handler.
void onSignal(int)
{
    g_stop = 1;
}

void usage()
{
    std::puts("usage: zamo-simsi [options]\n"
              "  --modem                 behind a Hayes modem (AT, ATDT, +++, ATH)\n"
              "  --dial NUMBER=RESULT    what dialling NUMBER gives: connect, busy, nocarrier,\n"
              "                          nodialtone, error, silent (other numbers connect)\n"
              "  --address HEX           the hub address (default AC66)\n"
              "  --alarm IF,CODE,VALUE   an alarm record to upload (repeatable; IF 254 = whole hub);\n"
              "                          the hub drops it once an upload ends with the program's ACK\n"
              "  --echo                  a line that echoes every byte (no hub)\n"
              "  --link PATH             also make PATH a symbolic link to the device\n"
              "  --guard MS              the modem's escape guard time (default 1000)");
}

// Splits at the first '=', so "555=busy" makes dialling 555 give Busy. Result words must match
// exactly, in lower case. On false the dial table has not been touched.
bool parseDial(const std::string& s, simsi::SiteInterface& si)
{
    const auto eq = s.find('=');
    if (eq == std::string::npos) return false;
    const std::string number = s.substr(0, eq);
    const std::string r = s.substr(eq + 1);
    // Has no initial value: each branch below must assign it or return before setDialResult reads
    // it.
    simsi::DialResult result;
    if (r == "connect")
        result = simsi::DialResult::Connect;
    else if (r == "busy")
        result = simsi::DialResult::Busy;
    else if (r == "nocarrier")
        result = simsi::DialResult::NoCarrier;
    else if (r == "nodialtone")
        result = simsi::DialResult::NoDialTone;
    else if (r == "error")
        result = simsi::DialResult::Error;
    else if (r == "silent")
        result = simsi::DialResult::Silent;
    else
        return false;
    si.setDialResult(number, result);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    simsi::SiteInterface::Options options;
    // Kept as text until all options are read, since the simulator whose table they fill is
    // constructed from those options.
    std::vector<std::string> dials;
    std::vector<simsi::AlarmRecord> alarms;
    std::string link;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the value after an option. It advances the loop's own i, so the value is not then
        // read as an option; when none is left it ends the program with status 2.
        const auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--modem")
            options.modem = true;
        else if (a == "--echo")
            options.echo = true;
        else if (a == "--address")
            options.hubAddress = static_cast<std::uint16_t>(std::strtoul(next().c_str(), nullptr, 16));
        else if (a == "--guard")
            options.guardMs = std::atoi(next().c_str());
        else if (a == "--dial")
            dials.push_back(next());
        else if (a == "--link")
            link = next();
        else if (a == "--alarm") {
            unsigned f = 0, c = 0, v = 0;
            // The ranges are checked before the casts below narrow the values. "254,3,100" passes,
            // while "256,3,100" is refused instead of wrapping to interface 0.
            if (std::sscanf(next().c_str(), "%u,%u,%u", &f, &c, &v) != 3 || f > 255 || c > 255 || v > 65535) {
                usage();
                return 2;
            }
            alarms.push_back(
                {static_cast<std::uint8_t>(f), static_cast<std::uint8_t>(c), static_cast<std::uint16_t>(v)});
        } else {
            usage();
            // Asking for help is a success; an unknown option gives status 2, as a bad value does.
            return a == "--help" || a == "-h" ? 0 : 2;
        }
    }

    simsi::PtySiteInterface si(options);
    for (const auto& d : dials) {
        const bool ok = si.with([&](simsi::SiteInterface& e) { return parseDial(d, e); });
        if (!ok) {
            usage();
            return 2;
        }
    }
    si.with([&](simsi::SiteInterface& e) { e.setAlarmRecords(alarms); });
    // Flushed line by line so that events show at once even when the output goes to a pipe or
    // file.
    si.setTraceSink([](const std::string& line) {
        std::printf("  %s\n", line.c_str());
        std::fflush(stdout);
    });
    std::string error;
    if (!si.start(&error)) {
        std::fprintf(stderr, "zamo-simsi: %s\n", error.c_str());
        return 1;
    }
    // symlink fails if the path already exists, so a link left by an earlier run is removed first.
    // A failure here is only reported, as the device can still be used by its own name.
    if (!link.empty()) {
        ::unlink(link.c_str());
        if (::symlink(si.slavePath().c_str(), link.c_str()) != 0)
            std::fprintf(stderr, "zamo-simsi: cannot link %s: %s\n", link.c_str(), std::strerror(errno));
    }
    std::printf("Simulated site interface (%s, address %04X) on %s\n", options.modem ? "modem" : "hardwire",
                options.hubAddress, si.slavePath().c_str());
    std::printf("Give the program this device for its COM port: in the program's settings, group [Settings],\n"
                "set ComPortDevice<n>=%s for COM port n. Ctrl+C stops.\n",
                si.slavePath().c_str());
    std::fflush(stdout);
    // From here Ctrl+C or SIGTERM ends the loop at its next check, at most about 100 ms later, and
    // the clean-up below runs.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    si.stop();
    if (!link.empty()) ::unlink(link.c_str());
    return 0;
}
