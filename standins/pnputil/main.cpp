// Stand-in for the Windows driver-store tool over a folder: each package is a copy of its INF
// file named by its published name (oemN.inf) plus a JSON file with what the listing shows.
// The store folder is $ARVELO_PNPUTIL_STORE, else "driverstore" beside this program.
// Scripting and call records: StandinScript.h (tool name "pnputil").
#include "StandinScript.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace {
const char kCrlf[] = "\r\n";
// Windows error codes the real tool exits with.
constexpr int kErrorFileNotFound = 2;
constexpr int kErrorInvalidParameter = 87;

struct Package {
    int number = 0;
    QString originalName, provider, className, classGuid, version;
    QString PublishedName() const { return QStringLiteral("oem%1.inf").arg(number); }
};

QString StoreDir()
{
    const QString env = qEnvironmentVariable("ARVELO_PNPUTIL_STORE");
    return env.isEmpty() ? QCoreApplication::applicationDirPath() + "/driverstore" : env;
}

QList<Package> LoadStore()
{
    QList<Package> packages;
    const QDir dir(StoreDir());
    const QRegularExpression re(QStringLiteral("^oem(\\d+)\\.json$"));
    for (const QString& name : dir.entryList({QStringLiteral("oem*.json")}, QDir::Files)) {
        const auto m = re.match(name);
        QFile f(dir.filePath(name));
        if (!m.hasMatch() || !f.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        Package p;
        p.number = m.captured(1).toInt();
        p.originalName = o.value("originalName").toString();
        p.provider = o.value("provider").toString();
        p.className = o.value("className").toString();
        p.classGuid = o.value("classGuid").toString();
        p.version = o.value("version").toString();
        packages.append(p);
    }
    std::sort(packages.begin(), packages.end(), [](const Package& a, const Package& b) { return a.number < b.number; });
    return packages;
}

bool SavePackage(const Package& p, const QString& infFile)
{
    QDir().mkpath(StoreDir());
    const QDir dir(StoreDir());
    QFile::remove(dir.filePath(p.PublishedName()));
    if (!QFile::copy(infFile, dir.filePath(p.PublishedName())))
        return false;
    QJsonObject o;
    o["originalName"] = p.originalName;
    o["provider"] = p.provider;
    o["className"] = p.className;
    o["classGuid"] = p.classGuid;
    o["version"] = p.version;
    QSaveFile f(dir.filePath(QStringLiteral("oem%1.json").arg(p.number)));
    return f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(o).toJson()) >= 0 && f.commit();
}

// [Version] of an INF file, with %name% taken from [Strings].
bool ReadInf(const QString& path, Package& p)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QHash<QString, QHash<QString, QString>> sections;
    QString section;
    for (QString line : QString::fromUtf8(f.readAll()).split(QRegularExpression("\r?\n"))) {
        const int comment = line.indexOf(QLatin1Char(';'));
        if (comment >= 0)
            line.truncate(comment);
        line = line.trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        sections[section][line.left(eq).trimmed().toLower()] = value;
    }
    const auto& strings = sections.value(QStringLiteral("strings"));
    const auto& version = sections.value(QStringLiteral("version"));
    auto expand = [&](QString v) {
        static const QRegularExpression token(QStringLiteral("%([^%]+)%"));
        QRegularExpressionMatch m;
        while ((m = token.match(v)).hasMatch())
            v.replace(m.capturedStart(), m.capturedLength(), strings.value(m.captured(1).toLower()));
        return v;
    };
    p.originalName = QFileInfo(path).fileName().toLower();
    p.provider = expand(version.value("provider"));
    p.className = expand(version.value("class"));
    p.classGuid = expand(version.value("classguid"));
    // "DriverVer=05/20/2021,1.2.3.4" lists as "05/20/2021 1.2.3.4".
    QStringList ver = expand(version.value("driverver")).split(',');
    for (QString& part : ver)
        part = part.trimmed();
    p.version = ver.join(' ');
    return true;
}

QString Field(const char* label, const QString& value)
{
    return QString::fromLatin1(label).leftJustified(20, QLatin1Char(' ')) + value + kCrlf;
}

int AddDriver(const QString& infArg, bool act, QString& out)
{
    QString inf = infArg;
    inf.replace('\\', '/');
    out += QStringLiteral("Adding driver package:  %1%2").arg(infArg, kCrlf);
    Package p;
    if (!QFileInfo(inf).isFile() || !ReadInf(inf, p)) {
        out += QStringLiteral("Failed to add driver package: The system cannot find the file specified.") + kCrlf;
        return kErrorFileNotFound;
    }
    const QList<Package> store = LoadStore();
    for (const Package& q : store) {
        if (q.originalName == p.originalName && q.provider == p.provider && q.version == p.version) {
            out += QStringLiteral("Driver package is up-to-date on device.") + kCrlf;
            out += Field("Published Name:", q.PublishedName());
            return 0;
        }
    }
    p.number = store.isEmpty() ? 1 : store.last().number + 1;
    if (act && !SavePackage(p, inf)) {
        out += QStringLiteral("Failed to add driver package: Access is denied.") + kCrlf;
        return 5;
    }
    out += QStringLiteral("Driver package added successfully.") + kCrlf;
    out += Field("Published Name:", p.PublishedName());
    return 0;
}

QString EnumDrivers()
{
    QString out;
    for (const Package& p : LoadStore()) {
        out += Field("Published Name:", p.PublishedName());
        out += Field("Original Name:", p.originalName);
        out += Field("Provider Name:", p.provider);
        out += Field("Class Name:", p.className);
        out += Field("Class GUID:", p.classGuid);
        out += Field("Driver Version:", p.version);
        out += Field("Signer Name:", QStringLiteral("Stand-in Hardware Publisher"));
        out += kCrlf;
    }
    return out;
}

int DeleteDriver(const QString& name, bool act, QString& out)
{
    const QRegularExpression re(QStringLiteral("^oem(\\d+)\\.inf$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(name);
    const QDir dir(StoreDir());
    const QString meta = m.hasMatch() ? dir.filePath(QStringLiteral("oem%1.json").arg(m.captured(1).toInt()))
                                      : QString();
    if (meta.isEmpty() || !QFileInfo::exists(meta)) {
        out += QStringLiteral("Failed to delete driver package: The parameter is incorrect.") + kCrlf;
        return kErrorInvalidParameter;
    }
    if (act) {
        QFile::remove(meta);
        QFile::remove(dir.filePath(QStringLiteral("oem%1.inf").arg(m.captured(1).toInt())));
    }
    out += QStringLiteral("Driver package deleted successfully.") + kCrlf;
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString tool = QStringLiteral("pnputil");
    const QStringList args = standin::Arguments(argc, argv);
    standin::RecordCall(tool, args);
    const standin::Rule rule = standin::FindRule(tool, args);
    standin::Sleep(rule.sleepMs);

    QString out = QStringLiteral("PnP Utility (stand-in)") + kCrlf + kCrlf;
    int code = 0;
    const QString command = args.value(0).toLower();
    if (command == "/add-driver" && args.size() >= 2) {
        code = AddDriver(args.at(1), rule.act, out);
    } else if (command == "/enum-drivers" && args.size() == 1) {
        out += EnumDrivers();
    } else if (command == "/delete-driver" && args.size() >= 2) {
        code = DeleteDriver(args.at(1), rule.act, out);
    } else {
        out += QStringLiteral("Invalid command line.") + kCrlf;
        code = kErrorInvalidParameter;
    }
    standin::WriteOut(rule.stdoutText.value_or(out));
    if (!rule.stderrText.isEmpty())
        standin::WriteErr(rule.stderrText);
    return rule.exitCode.value_or(code);
}
