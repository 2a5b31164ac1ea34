// The operation benchmarks' main: the usual console output, then per case
// the median CPU time of ours and of Clipper and their ratio (CPU time: the
// machine may be shared, which stretches wall time). A pair is found
// by name: "Ours<X>/<args>" beside "Clipper<X>/<args>".
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

struct Times {
  double ours = -1, clipper = -1;
  std::string oursError;
};

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  explicit SummaryReporter(OutputOptions options) : ConsoleReporter(options) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) Note(run);
  }

  void Print() const {
    std::printf("\n%-44s %14s %14s %10s\n", "case (CPU time medians)", "ours [us]", "Clipper [us]",
                "ours/Clip");
    for (const auto& [name, t] : cases) {
      if (!t.oursError.empty()) {
        std::printf("%-44s %14s %14.1f %10s  (%s)\n", name.c_str(), "-", t.clipper, "-",
                    t.oursError.c_str());
      } else if (t.ours >= 0 && t.clipper > 0) {
        std::printf("%-44s %14.1f %14.1f %10.2f\n", name.c_str(), t.ours, t.clipper,
                    t.ours / t.clipper);
      }
    }
  }

 private:
  void Note(const Run& run) {
    // One run without repetitions is its own median.
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    if (!median && !single && !run.error_occurred) return;
    const std::string& fn = run.run_name.function_name;
    std::string key;
    bool ours = false;
    if (fn.rfind("Ours", 0) == 0) {
      key = fn.substr(4);
      ours = true;
    } else if (fn.rfind("Clipper", 0) == 0) {
      key = fn.substr(7);
    } else {
      return;
    }
    if (!run.run_name.args.empty()) key += "/" + run.run_name.args;
    Times& t = cases[key];
    if (run.error_occurred) {
      if (ours) t.oursError = run.error_message;
      return;
    }
    const double us =
        run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6;
    (ours ? t.ours : t.clipper) = us;
  }

  std::map<std::string, Times> cases;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_Color
                                                  : benchmark::ConsoleReporter::OO_None);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Print();
  benchmark::Shutdown();
  return 0;
}
