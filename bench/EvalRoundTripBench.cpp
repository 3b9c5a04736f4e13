// Eval round trips over the kept link against one or more builds of the
// stand-in side by side, so that two builds are compared on one machine at
// one time, however busy it is:
//   eval_round_trip_bench [--rounds R] [--requests N] [STANDIN...]
// Each stand-in (default: the one built here) runs as a child process of its
// own with a document of products; in each of R rounds (default 5), each in
// turn answers N Evals of "version" (default 20,000), then N Evals of product
// accounts, the order step's, which it answers from what it keeps; the median
// round trip of each is printed, then the median of those medians.
#include "EvalRoundTrip.h"
#include "ProductAccountEvals.h"

#include "StandinProcess.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Settings {
    int rounds = 5;
    int requests = 20'000;
    std::vector<std::string> standins;
};

Settings Parse(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if ((argument == "--rounds" || argument == "--requests") && i + 1 < argc)
            (argument == "--rounds" ? settings.rounds : settings.requests) =
                std::max(1, std::atoi(argv[++i]));
        else
            settings.standins.push_back(argument);
    }
    if (settings.standins.empty())
        settings.standins.emplace_back(); // the stand-in built here
    return settings;
}

double Median(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

// The medians of one kind of Eval, a list for each stand-in.
struct RoundTrips {
    const char* what;
    std::vector<std::vector<double>> medians;
};

void PrintMedians(const RoundTrips& trips, const Settings& settings) {
    for (std::size_t i = 0; i < trips.medians.size(); ++i)
        std::printf("%s: %s: median of %d rounds of %d Evals: %.1f us a round trip\n",
                    settings.standins[i].empty() ? "this build's stand-in"
                                                 : settings.standins[i].c_str(),
                    trips.what, settings.rounds, settings.requests, Median(trips.medians[i]));
}

int main(int argc, char** argv) {
    try {
        const Settings settings = Parse(argc, argv);
        std::vector<std::unique_ptr<kv::test::StandinProcess>> standins;
        std::vector<std::shared_ptr<kv::SocketTransport>> links;
        std::vector<std::vector<kv::EventRequest>> productEvals;
        for (const std::string& program : settings.standins) {
            kv::test::StandinOptions options;
            options.program = program;
            standins.push_back(std::make_unique<kv::test::StandinProcess>(options));
            links.push_back(standins.back()->Transport());
            productEvals.push_back(bench::ProductAccountEvals(*standins.back(), *links.back()));
        }
        RoundTrips version{"\"version\"", std::vector<std::vector<double>>(standins.size())};
        RoundTrips kept{"kept product accounts", std::vector<std::vector<double>>(standins.size())};
        for (int round = 1; round <= settings.rounds; ++round) {
            std::printf("round %d: \"version\"", round);
            for (std::size_t i = 0; i < links.size(); ++i) {
                version.medians[i].push_back(
                    bench::MedianEvalRoundTrip(*links[i], settings.requests));
                std::printf("  %.1f us", version.medians[i].back());
            }
            std::printf("; kept product accounts");
            for (std::size_t i = 0; i < links.size(); ++i) {
                kept.medians[i].push_back(
                    bench::MedianRoundTrip(*links[i], productEvals[i], settings.requests));
                std::printf("  %.1f us", kept.medians[i].back());
            }
            std::printf("\n");
            std::fflush(stdout);
        }
        PrintMedians(version, settings);
        PrintMedians(kept, settings);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "eval_round_trip_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
