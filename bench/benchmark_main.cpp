// main() of the Google Benchmark programs: benchmark_main's, with the run failing when an error was logged.
#include <benchmark/benchmark.h>

#include "bench/logged_errors.h"

int main(int argc, char** argv) {
    bench::LoggedErrors errors;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return errors.ExitCode(0);
}
