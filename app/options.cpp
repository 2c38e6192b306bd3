/*
 * Turns the command line into an Options value, or into nothing after a line on stderr that says
 * why. ParseOptions walks the arguments once, left to right, writing over the defaults of Options;
 * small helpers translate the word-valued options and the window size. A wrong word, address or
 * window size ends the parse at once, while a malformed number only raises a flag that is read
 * after the walk. The range checks and the one check that spans two options come last, so they see
 * the final values whatever order the options came in.
 */
#include "app/options.h"

#include "platform/net/http_get.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace Zentrik {
namespace {

// Upper bound for either side. The --window error prints it too, so the message follows a change
// made here.
constexpr int kLargestWindow = 16384;

// "540x960" into two sizes of 1 to kLargestWindow; false for anything else.
bool ParseWindowSize(const char* text, int& width, int& height) {
    const char* end = text + std::strlen(text);
    // from_chars stops at the first character that cannot belong to the number: in "540x960" it
    // sets width to 540 and leaves mid on the 'x'. Testing mid == end before *mid refuses a lone
    // "540" without looking past the range.
    auto [mid, err] = std::from_chars(text, end, width);
    if (err != std::errc() || mid == end || *mid != 'x') return false;
    auto [last, err2] = std::from_chars(mid + 1, end, height);
    // The second number must use up the rest of the text: "540x" fails because no digits are left,
    // "540x960x2" because last stops at the second 'x'.
    if (err2 != std::errc() || last != end) return false;
    // from_chars accepts a minus sign for an int, so "-5x10" gets this far and is refused here.
    // The outputs are already written by then; ParseOptions drops them by giving up on false.
    return width >= 1 && height >= 1 && width <= kLargestWindow && height <= kLargestWindow;
}

// Matches the exact, case-sensitive word. On other text fill keeps its value and the caller prints
// the accepted words.
bool ParseAdFill(const std::string& text, platform::AdFill& fill) {
    if (text == "fill")
        fill = platform::AdFill::Fill;
    else if (text == "no-fill")
        fill = platform::AdFill::NoFill;
    else if (text == "display-failure")
        fill = platform::AdFill::DisplayFailure;
    else if (text == "throw")
        fill = platform::AdFill::Throw;
    else
        return false;
    return true;
}

bool ParseConsent(const std::string& text, platform::ConsentDialogState& consent) {
    if (text == "applies")
        consent = platform::ConsentDialogState::Applies;
    else if (text == "does-not-apply")
        consent = platform::ConsentDialogState::DoesNotApply;
    else if (text == "unknown")
        consent = platform::ConsentDialogState::Unknown;
    else
        return false;
    return true;
}

// The result goes straight into Options::purchases, where empty also means that the option was not
// given. The caller therefore has to stop on an unknown word, or main would quietly pick its own
// default.
std::optional<platform::StoreAnswer> ParseStoreAnswer(const std::string& text) {
    if (text == "ask") return platform::StoreAnswer::Person;
    if (text == "confirm") return platform::StoreAnswer::Confirm;
    if (text == "fail") return platform::StoreAnswer::Fail;
    if (text == "no-answer") return platform::StoreAnswer::NoAnswer;
    return std::nullopt;
}

} // namespace

// main prints this once ParseOptions has returned nothing, so it follows the specific reason on
// stderr. The text is kept apart from the comparisons in ParseOptions; a new option has to be
// added to both.
void PrintUsage() {
    std::fprintf(stderr,
                 "usage: zentrik [--headless] [--frames N] [--data-dir DIR] [--assets DIR] [--seed S]\n"
                 "               [--event-log FILE] [--dt SECONDS] [--bot [--levels N] [--bot-lose K]]\n"
                 "               [--bot-hold-fire] [--bot-base] [--bot-buy-no-ads] [--bot-plan PLAN]\n"
                 "               [--async-loads] [--video-seconds S] [--window WxH] [--screenshot FILE]\n"
                 "               [--ads fill|no-fill|display-failure|throw]\n"
                 "               [--consent applies|does-not-apply|unknown] [--probe-url URL]\n"
                 "               [--config-url URL] [--purchase ask|confirm|fail|no-answer]\n"
                 "               [--platform linux|android|iphone|osx]\n");
}

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options o;
    // Moves i on to the next argument and returns it, or returns null and leaves i alone when
    // there is none. Each call sits behind the name test, so a missing value makes that branch
    // false and the option falls through to the last else as incomplete. The argument is taken as
    // it stands, even with leading dashes: "--data-dir --bot" names a folder "--bot".
    auto value = [&](int& i) -> const char* {
        if (i + 1 >= argc) return nullptr;
        return argv[++i];
    };
    // Once raised it stays up. The walk goes on, so an unknown option further along is reported in
    // place of the bad number.
    bool bad = false;
    // A number is taken only when the whole argument is one ("10abc" and "-1" for a seed are refused).
    auto number = [&](const char* text, auto& out) {
        const char* end = text + std::strlen(text);
        // from_chars skips no leading space, takes no plus sign and reports a value too large for
        // the type, so " 5", "+5" and an overflowing --levels all set bad. It ignores the locale:
        // the decimal mark is a point.
        auto [ptr, err] = std::from_chars(text, end, out);
        if (err != std::errc() || ptr != end || *text == '\0') bad = true;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = nullptr;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames" && (v = value(i))) {
            number(v, o.frames);
        } else if (a == "--data-dir" && (v = value(i))) {
            o.dataDir = v;
        } else if (a == "--assets" && (v = value(i))) {
            o.assetsDir = v;
        } else if (a == "--seed" && (v = value(i))) {
            if (*v == '-') bad = true;
            number(v, o.seed);
        } else if (a == "--event-log" && (v = value(i))) {
            o.eventLog = v;
        } else if (a == "--dt" && (v = value(i))) {
            number(v, o.dt);
            // In the window, Display::BeginFrame replaces dt by the measured frame time unless
            // this is set; a headless run steps by dt either way.
            o.fixedDt = true;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--levels" && (v = value(i))) {
            // Stores the count only, as --bot-lose does: neither turns the bot on, while
            // --bot-hold-fire, --bot-base, --bot-buy-no-ads and --bot-plan do.
            number(v, o.botLevels);
        } else if (a == "--bot-lose" && (v = value(i))) {
            number(v, o.botLoseEvery);
        } else if (a == "--bot-hold-fire") {
            o.bot = true;
            o.botHoldFire = true;
        } else if (a == "--bot-base") {
            o.bot = true;
            o.botBase = true;
        } else if (a == "--bot-buy-no-ads") {
            o.bot = true;
            o.botBuyNoAds = true;
        } else if (a == "--bot-plan" && (v = value(i))) {
            o.bot = true;
            std::string error;
            std::optional<std::vector<BotRunPlan>> plan = ParseBotPlan(v, error);
            if (!plan) {
                std::fprintf(stderr, "zentrik: --bot-plan: %s\n", error.c_str());
                return std::nullopt;
            }
            o.botPlan = std::move(*plan);
        } else if (a == "--async-loads") {
            o.asyncLoads = true;
        } else if (a == "--video-seconds" && (v = value(i))) {
            float seconds = -1.0f;
            number(v, seconds);
            o.videoSeconds = seconds;
        } else if (a == "--ads" && (v = value(i))) {
            if (!ParseAdFill(v, o.adFill)) {
                std::fprintf(stderr, "zentrik: --ads takes fill, no-fill, display-failure or throw, not '%s'\n", v);
                return std::nullopt;
            }
        } else if (a == "--consent" && (v = value(i))) {
            if (!ParseConsent(v, o.consent)) {
                std::fprintf(stderr, "zentrik: --consent takes applies, does-not-apply or unknown, not '%s'\n", v);
                return std::nullopt;
            }
        } else if (a == "--probe-url" && (v = value(i))) {
            o.probeUrl = v;
            if (!o.probeUrl.empty() && !platform::IsHttpUrl(o.probeUrl)) {
                std::fprintf(stderr, "zentrik: --probe-url takes an http or https address, not '%s'\n", v);
                return std::nullopt;
            }
        } else if (a == "--config-url" && (v = value(i))) {
            o.configUrl = v;
            // An empty address skips the check but still sets the optional, which keeps "fetch
            // nothing" distinct from the option being left out.
            if (!o.configUrl->empty() && !platform::IsHttpUrl(*o.configUrl)) {
                std::fprintf(stderr, "zentrik: --config-url takes an http or https address, not '%s'\n", v);
                return std::nullopt;
            }
        } else if (a == "--purchase" && (v = value(i))) {
            o.purchases = ParseStoreAnswer(v);
            if (!o.purchases) {
                std::fprintf(stderr, "zentrik: --purchase takes ask, confirm, fail or no-answer, not '%s'\n", v);
                return std::nullopt;
            }
        } else if (a == "--platform" && (v = value(i))) {
            const std::optional<platform::RuntimePlatform> platform = platform::ParseRuntimePlatform(v);
            if (!platform) {
                std::fprintf(stderr, "zentrik: --platform takes linux, android, iphone or osx, not '%s'\n", v);
                return std::nullopt;
            }
            o.platform = *platform;
        } else if (a == "--window" && (v = value(i))) {
            if (!ParseWindowSize(v, o.windowWidth, o.windowHeight)) {
                std::fprintf(stderr, "zentrik: --window takes WIDTHxHEIGHT (1 to %d each), not '%s'\n", kLargestWindow,
                             v);
                return std::nullopt;
            }
        } else if (a == "--screenshot" && (v = value(i))) {
            o.screenshot = v;
        } else {
            std::fprintf(stderr, "zentrik: unknown or incomplete option '%s'\n", a.c_str());
            return std::nullopt;
        }
    }
    if (bad) {
        std::fprintf(stderr, "zentrik: bad number in the options\n");
        return std::nullopt;
    }
    // The range of dt is written as a negation because from_chars also reads "nan": comparisons
    // with NaN are false, so the negation refuses it, where dt <= 0 || dt > 1 would let it by. A
    // frames value of -1 passes because it is the default for no limit.
    if (o.frames < -1 || !(o.dt > 0.0f && o.dt <= 1.0f)) {
        std::fprintf(stderr, "zentrik: --frames must be >= 0 and --dt in (0, 1]\n");
        return std::nullopt;
    }
    // Negated for the same reason. An unset length is skipped, which leaves the choice to main.
    if (o.videoSeconds && !(*o.videoSeconds >= 0.0f && *o.videoSeconds <= 60.0f)) {
        std::fprintf(stderr, "zentrik: --video-seconds must be in [0, 60]\n");
        return std::nullopt;
    }
    if (o.botLevels < 1 || o.botLoseEvery < 0) {
        std::fprintf(stderr, "zentrik: --levels must be >= 1 and --bot-lose >= 0\n");
        return std::nullopt;
    }
    // Tested after the walk so that it holds whichever of the two options came first.
    if (o.headless && !o.screenshot.empty()) {
        std::fprintf(stderr, "zentrik: --screenshot needs the window; a --headless run draws nothing\n");
        return std::nullopt;
    }
    return o;
}

} // namespace Zentrik
