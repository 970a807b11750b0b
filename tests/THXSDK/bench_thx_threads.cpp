// Threads the THX client brings into the program, run by hand (not a ctest test):
//     build/tests/bench_thx_threads
// Starts the THX service stand-in as its own process (as the simulated run does), then in this
// process a client that reads a property and follows both endpoints' changes for two seconds,
// and prints the process's threads by name before and after.
#include "THXSDK/ThxPropertiesClient.h"
#include "common/ProcessPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

namespace {
void PrintThreads(const char* when)
{
    std::map<QString, int> names;
    int total = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        ++names[QString::fromUtf8(comm.readAll()).trimmed()];
        ++total;
    }
    std::printf("%s: %d threads:", when, total);
    for (const auto& [name, count] : names)
        std::printf(" %s x%d", qPrintable(name), count);
    std::printf("\n");
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir data;
    qputenv("ARVELO_PROGRAM_DATA", QFile::encodeName(data.path()));
    const std::string product = "ARVELO_BRENLOWTHX";
    const QString socket = ThxPropertiesClient::SocketPath(GetProgramDataFolder(), product);
    QDir().mkpath(QFileInfo(socket).absolutePath());
    QProcess service;
    service.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/thxstandin-service"),
                  {QStringLiteral("--socket"), socket});
    if (!service.waitForReadyRead(15000)) {
        std::fprintf(stderr, "the THX service stand-in did not start\n");
        return 1;
    }
    PrintThreads("before the client");
    {
        auto client = ThxPropertiesClient::Create(product, "vid_35de&pid_4062&render", "vid_35de&pid_4062&capture");
        if (!client || !client->IsConnected() || !client->GetProperty("spatial_enabled", false)) {
            std::fprintf(stderr, "no answer from the THX service stand-in\n");
            return 1;
        }
        client->Subscribe([](ThxProperty) {}, false);
        client->Subscribe([](ThxProperty) {}, true);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        PrintThreads("with the client");
        client->Unsubscribe(false);
        client->Unsubscribe(true);
    }
    service.terminate();
    service.waitForFinished(5000);
    return 0;
}
