#include "StandinScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cstdio>
#include <unistd.h>

namespace standin {

QString ToolName(const char* argv0) { return QFileInfo(QString::fromLocal8Bit(argv0)).fileName(); }

Rule FindRule(const QString& tool, const QStringList& args)
{
    Rule rule;
    QFile f(qEnvironmentVariable("ARVELO_STANDIN_SCRIPT"));
    if (f.fileName().isEmpty() || !f.open(QIODevice::ReadOnly))
        return rule;
    const QString joined = args.join(QLatin1Char(' '));
    const QJsonArray rules = QJsonDocument::fromJson(f.readAll()).object().value(tool).toArray();
    for (const QJsonValue& v : rules) {
        const QJsonObject o = v.toObject();
        if (o.contains("match") && !joined.contains(o.value("match").toString()))
            continue;
        if (o.contains("exit"))
            rule.exitCode = o.value("exit").toInt();
        if (o.contains("stdout"))
            rule.stdoutText = o.value("stdout").toString();
        rule.stderrText = o.value("stderr").toString();
        rule.sleepMs = o.value("sleepMs").toInt();
        rule.act = o.value("act").toBool(true);
        break;
    }
    return rule;
}

void RecordCall(const QString& tool, const QStringList& args)
{
    const QString path = qEnvironmentVariable("ARVELO_STANDIN_CALLS");
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QJsonObject o;
    o["tool"] = tool;
    o["args"] = QJsonArray::fromStringList(args);
    o["cwd"] = QDir::currentPath();
    o["pid"] = static_cast<qint64>(getpid());
    f.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + "\n");
}

void Sleep(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

void WriteOut(const QString& text)
{
    const QByteArray b = text.toUtf8();
    fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stdout);
    fflush(stdout);
}

void WriteErr(const QString& text)
{
    const QByteArray b = text.toUtf8();
    fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stderr);
    fflush(stderr);
}

QStringList Arguments(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return args;
}

} // namespace standin
