/*
 * Builds the duzaz family's serial logger. Make parses the options, checks the three numbered ones
 * in turn, fills the simulator's memory from a generated pattern or from a file, and copies the
 * fault flags into its Faults. The returned SimulatedLogger owns the simulator as its device. It
 * reads the received commands through a raw pointer, which stays valid while that device lives.
 */
#include "SimDuzaz.h"

#include "tools/cli/CliArgs.h"

#include "common/FileNameCodec.h"
#include "sim/duzaz/cDuzazSimulator.h"

#include <QFile>

#include <limits>

namespace sim {

namespace {

// The upper bound of --bytes is 4194304, as the help text states; a larger value is refused rather
// than cut down.
constexpr long long MaxMemoryBytes = 4LL * 1024 * 1024;
constexpr long long DefaultMemoryBytes = 4096;
constexpr long long MaxRefusals = 100;

const QString Help =
    QStringLiteral("  --bytes N          a memory of N bytes (0 to 4194304, default 4096),\n"
                   "                     byte i being i modulo 251: every run the same\n"
                   "  --memory FILE      a memory of these exact bytes instead\n"
                   "  --refuse N         refuse the first N acknowledgements (the reply code\n"
                   "                     without its complement)\n"
                   "  --silent           answer nothing\n"
                   "  --short-replies    cut every reply to its first byte\n"
                   "  --garbage          answer with bytes that mean nothing\n"
                   "  --cut-after BYTES  stop the memory after this many bytes\n");

// A whole number option within [low, high], fallback when absent; nullopt
// with the reason otherwise.
std::optional<long long> Ranged(cli::CliArgs& parsed, const char* option, long long low,
                                long long high, long long fallback, QString& error) {
    // A parse error from Integer, such as a value that is not a whole number, is reported before
    // the range check. An absent option gives nullopt here and then the fallback.
    const std::optional<long long> number = parsed.Integer(QString::fromLatin1(option));
    if (!parsed.Error().isEmpty()) {
        error = parsed.Error();
        return std::nullopt;
    }
    if (number && (*number < low || *number > high)) {
        error = QStringLiteral("%1 must be %2 to %3").arg(option).arg(low).arg(high);
        return std::nullopt;
    }
    return number.value_or(fallback);
}

// Byte i is i modulo 251, so in 4096 bytes byte 250 is 250, byte 251 is 0 and byte 252 is 1; zero
// bytes give an empty memory.
QByteArray GeneratedMemory(long long bytes) {
    constexpr int Period = 251; // a prime, so blocks never repeat in step
    QByteArray memory(qsizetype(bytes), '\0');
    for (qsizetype i = 0; i < memory.size(); ++i)
        memory[i] = char(i % Period);
    return memory;
}

std::optional<SimulatedLogger> Make(const QStringList& args, QString& error) {
    cli::CliArgs parsed({"--bytes", "--memory", "--refuse", "--cut-after"},
                        {"--silent", "--short-replies", "--garbage"});
    if (!parsed.Parse(args)) {
        error = parsed.Error();
        return std::nullopt;
    }
    if (!parsed.Positionals().isEmpty()) {
        error = QStringLiteral("unexpected argument '%1'").arg(parsed.Positionals().first());
        return std::nullopt;
    }
    // Each check runs only when the one before it succeeded, so the first wrong option sets
    // `error` and every later result stays nullopt. Testing `cut` alone therefore covers all
    // three, and a --cut-after of -1 means no cut.
    const auto bytes = Ranged(parsed, "--bytes", 0, MaxMemoryBytes, DefaultMemoryBytes, error);
    const auto refuse = bytes ? Ranged(parsed, "--refuse", 0, MaxRefusals, 0, error) : std::nullopt;
    const auto cut =
        refuse ? Ranged(parsed, "--cut-after", 0, std::numeric_limits<int>::max(), -1, error)
               : std::nullopt;
    if (!cut)
        return std::nullopt;
    auto logger = std::make_unique<cDuzazSimulator>();
    // The generated memory is made even when --memory replaces it, so --bytes is still checked and
    // the file simply overrides it.
    logger->Logger().memory = GeneratedMemory(*bytes);
    if (parsed.Has("--memory")) {
        QFile file;
        if (!OpenFileForReading(file, parsed.Value("--memory"))) {
            error = QStringLiteral("cannot read the memory file %1").arg(parsed.Value("--memory"));
            return std::nullopt;
        }
        logger->Logger().memory = file.readAll();
    }
    cDuzazSimulator::Faults& faults = logger->Misbehave();
    // --refuse is at most 100, so the int cast keeps its value.
    faults.refuseFirst = int(*refuse);
    faults.cutStreamAfter = *cut;
    faults.silent = parsed.Has("--silent");
    faults.shortReplies = parsed.Has("--short-replies");
    faults.garbage = parsed.Has("--garbage");
    cDuzazSimulator* raw = logger.get();
    return SimulatedLogger{std::move(logger), [raw] { return raw->Commands(); }};
}

} // namespace

SimFamily DuzazFamily() {
    return {QStringLiteral("duzaz"), QStringLiteral("a Duzaz four-channel logger (binary frames)"),
            Help, Make};
}

} // namespace sim
