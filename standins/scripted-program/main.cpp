// A program that stands in for an outside program (the audio-service shell, a vendor driver
// installer): it records its arguments and behaves as the test script says.
#include "StandinScript.h"

int main(int argc, char** argv)
{
    const QString tool = standin::ToolName(argv[0]);
    const QStringList args = standin::Arguments(argc, argv);
    standin::RecordCall(tool, args);
    const standin::Rule rule = standin::FindRule(tool, args);
    standin::Sleep(rule.sleepMs);
    if (rule.stdoutText)
        standin::WriteOut(*rule.stdoutText);
    if (!rule.stderrText.isEmpty())
        standin::WriteErr(rule.stderrText);
    return rule.exitCode.value_or(0);
}
