#include "driver/plan_files.h"

#include <filesystem>
#include <optional>
#include <string_view>

#include "driver/render_run.h"
#include "driver/side_end_run.h"
#include "platform/console.h"
#include "platform/exit_codes.h"
#include "platform/file_names.h"

namespace {

namespace fs = std::filesystem;

// One file the run would write, and what the messages call it.
struct Output {
  std::string path;
  std::string what;  // "card", "sheet", "side file"
};

std::vector<Output> outputsOf(const Invocation& run, const std::vector<SideSource>& sides) {
  std::vector<Output> outputs;
  if (!run.card.path.empty()) outputs.push_back({run.card.path, "card"});
  if (!run.card.labelsPath.empty()) outputs.push_back({run.card.labelsPath, "labels"});
  if (!run.sheetPath.empty()) outputs.push_back({run.sheetPath, "sheet"});
  if (run.render.folder.empty()) return outputs;
  for (const SideSource& side : sides) {
    for (const std::string& file : sideFileNames(run.render.folder, side.name, run.render.format)) {
      outputs.push_back({file, "side file"});
    }
  }
  return outputs;
}

// Where a name ends up once its links are followed, for names that may not
// exist yet: the nearest existing folder resolved, the rest as written.
std::string resolvedName(const std::string& path) {
  std::error_code error;
  const fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
  return error ? fs::absolute(path).lexically_normal().string() : resolved.string();
}

// Two outputs that are one file: the same file where both exist, else the
// same name once links and folders are resolved.
bool sameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  const fs::file_status first = fs::status(a, error), second = fs::status(b, error);
  if (fs::exists(first) && fs::exists(second)) return fs::equivalent(a, b, error);
  return resolvedName(a) == resolvedName(b);
}

// The data file and every track's audio source, as the render opens them.
std::vector<std::string> filesRead(const Invocation& run, const TrackSources& sources) {
  std::vector<std::string> inputs = planFileRules(run).inputs;
  const std::string folder = sources.folder();
  for (const ListedSource& source : sources.tracks) {
    if (source.file.empty()) continue;
    inputs.push_back(source.file.front() == '/' || folder.empty() ? source.file : folder + source.file);
  }
  return inputs;
}

}  // namespace

WriteRules planFileRules(const Invocation& run) {
  WriteRules rules;
  rules.replaceExisting = true;
  rules.inputs.push_back(resolveDataFileName(run.dataFile.typed, run.dataFile.path));
  if (const std::string pool = poolFileRead(run); !pool.empty()) rules.inputs.push_back(pool);
  return rules;
}

bool outputsAllowed(const Invocation& run, const TrackSources& sources, const std::vector<SideSource>& sides,
                    Console& console) {
  WriteRules rules = planFileRules(run);
  rules.inputs = filesRead(run, sources);
  const std::vector<Output> outputs = outputsOf(run, sides);
  bool allowed = true;
  for (size_t i = 0; i < outputs.size(); ++i) {
    const Output& output = outputs[i];
    std::string reason;
    const std::optional<WriteStatus> refused = checkDestination(output.path, rules, reason);
    if (refused == WriteStatus::SameAsInput && output.what == "side file") {
      // As the renderer says it of a side file it refuses.
      console.note("no side files written: cannot write %s: it %s, which this run reads", output.path.c_str(),
                   reason.c_str());
      allowed = false;
    } else if (refused == WriteStatus::SameAsInput) {
      console.note("the %s '%s' %s, which this run reads: nothing written", output.what.c_str(), output.path.c_str(),
                   reason.c_str());
      allowed = false;
    }
    for (size_t j = 0; j < i; ++j) {
      if (!sameFile(outputs[j].path, output.path)) continue;
      console.note("the %s '%s' and the %s '%s' are one file: nothing written", outputs[j].what.c_str(),
                   outputs[j].path.c_str(), output.what.c_str(), output.path.c_str());
      allowed = false;
      break;
    }
  }
  return allowed;
}

bool planFileAllowed(const Invocation& run, const std::string& path, const char* what, Console& console) {
  std::string reason;
  if (const std::optional<WriteStatus> refused = checkDestination(path, planFileRules(run), reason)) {
    notePlanFileRefusal(*refused, path, reason, what, console);
    return false;
  }
  return true;
}

void notePlanFileRefusal(WriteStatus status, const std::string& path, const std::string& reason, const char* what,
                         Console& console) {
  // Each file's kind a note of its own, so each reads as a whole sentence.
  const std::string_view kind = what;
  const char* file = path.c_str();
  if (status == WriteStatus::NotRegular || status == WriteStatus::SameAsInput ||
      status == WriteStatus::DanglingLink) {
    if (kind == "card") console.note("the card's file '%s' %s: no card written", file, reason.c_str());
    else if (kind == "sheet") console.note("the sheet's file '%s' %s: no sheet written", file, reason.c_str());
    else if (kind == "labels") console.note("the labels's file '%s' %s: no labels written", file, reason.c_str());
    else console.note("the %s's file '%s' %s: no %s written", what, file, reason.c_str(), what);
  } else {
    if (kind == "card") console.note("cannot write the card to '%s': %s", file, reason.c_str());
    else if (kind == "sheet") console.note("cannot write the sheet to '%s': %s", file, reason.c_str());
    else if (kind == "labels") console.note("cannot write the labels to '%s': %s", file, reason.c_str());
    else console.note("cannot write the %s to '%s': %s", what, file, reason.c_str());
  }
}
