#pragma once
// Scripting shared by the stand-in programs (test scaffolding, not part of the product).
//
// $ARVELO_STANDIN_SCRIPT names a JSON file: an object keyed by tool name (the program's file
// name), each an array of rules; the first rule whose "match" text occurs in the arguments
// joined by blanks applies (a rule without "match" applies to every call):
//   {"match": "/add-driver", "sleepMs": 600000, "stdout": "...", "stderr": "...", "exit": 3, "act": false}
// $ARVELO_STANDIN_CALLS names a file that gets one JSON line per call:
//   {"tool": ..., "args": [...], "cwd": ..., "pid": ...}
#include <QString>
#include <QStringList>

#include <optional>

namespace standin {

struct Rule {
    std::optional<int> exitCode;
    std::optional<QString> stdoutText; // replaces what the tool would print
    QString stderrText;
    int sleepMs = 0;
    bool act = true; // false: the tool changes nothing
};

QString ToolName(const char* argv0);
Rule FindRule(const QString& tool, const QStringList& args);
void RecordCall(const QString& tool, const QStringList& args);

// The command line after the program name.
QStringList Arguments(int argc, char** argv);
void Sleep(int ms);
void WriteOut(const QString& text);
void WriteErr(const QString& text);

} // namespace standin
