#pragma once
// The verbs of zfproj. Each takes its parsed arguments and answers the exit status; failures
// are thrown as ToolError or UsageError.

#include "tool_support.h"

namespace zf::zfproj {

int runCompile(const Arguments& args, Io& io);
int runDecompile(const Arguments& args, Io& io);
int runEmbed(const Arguments& args, Io& io);
int runCheck(const Arguments& args, Io& io);
int runStats(const Arguments& args, Io& io);
int runDot(const Arguments& args, Io& io);
int runEval(const Arguments& args, Io& io);
int runSyncExport(const Arguments& args, Io& io);
int runMesh(const Arguments& args, Io& io);
int runSpline(const Arguments& args, Io& io);
int runBitmap(const Arguments& args, Io& io);
int runFrame(const Arguments& args, Io& io);
int runContactSheet(const Arguments& args, Io& io);
int runSpectrum(const Arguments& args, Io& io);
int runClasses(const Arguments& args, Io& io);
int runDescribe(const Arguments& args, Io& io);
int runReference(const Arguments& args, Io& io);
int runRelease(const Arguments& args, Io& io);
int runLsp(const Arguments& args, Io& io);
int runFormat(const Arguments& args, Io& io);

// The class reference as Markdown (docs/operators.md is this).
std::string operatorReference();

} // namespace zf::zfproj
