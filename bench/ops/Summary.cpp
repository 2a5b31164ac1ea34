// The operation benchmarks' main: the usual console output, then per case
// the median CPU time of ours and of its peer and their ratio (CPU time: the
// machine may be shared, which stretches wall time). A pair is found
// by name: "Ours<X>/<args>" beside "Clipper<X>/<args>" or, for the plain
// peers, "Plain<X>/<args>".
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

struct Times {
  double ours = -1, clipper = -1, plain = -1;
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
    Table("Clipper [us]", "ours/Clip", &Times::clipper);
    Table("plain [us]", "ours/plain", &Times::plain);
  }

 private:
  // The cases of one kind of peer; nothing when the run had none.
  void Table(const char* peer, const char* ratio, double Times::*time) const {
    bool head = false;
    for (const auto& [name, t] : cases) {
      const double theirs = t.*time;
      if (theirs < 0 || (t.oursError.empty() && t.ours < 0)) continue;
      if (!head)
        std::printf("\n%-44s %14s %14s %10s\n", "case (CPU time medians)", "ours [us]", peer,
                    ratio);
      head = true;
      if (!t.oursError.empty()) {
        std::printf("%-44s %14s %14.1f %10s  (%s)\n", name.c_str(), "-", theirs, "-",
                    t.oursError.c_str());
      } else if (t.ours >= 0 && theirs > 0) {
        std::printf("%-44s %14.1f %14.1f %10.2f\n", name.c_str(), t.ours, theirs, t.ours / theirs);
      }
    }
  }

  void Note(const Run& run) {
    // One run without repetitions is its own median.
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    if (!median && !single && !run.error_occurred) return;
    const std::string& fn = run.run_name.function_name;
    std::string key;
    double Times::*slot = nullptr;
    if (fn.rfind("Ours", 0) == 0) {
      key = fn.substr(4);
      slot = &Times::ours;
    } else if (fn.rfind("Clipper", 0) == 0) {
      key = fn.substr(7);
      slot = &Times::clipper;
    } else if (fn.rfind("Plain", 0) == 0) {
      key = fn.substr(5);
      slot = &Times::plain;
    } else {
      return;
    }
    if (!run.run_name.args.empty()) key += "/" + run.run_name.args;
    Times& t = cases[key];
    if (run.error_occurred) {
      if (slot == &Times::ours) t.oursError = run.error_message;
      return;
    }
    t.*slot = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6;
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
