// A resource package as the program checks it: filelist.xml, then extrainfo.json, then the
// content of the one file the seeds list ("data/a.bin"), then 7-Zip's technical listing of the
// zip it came in, separated by NUL bytes. The package is also copied as from another member's
// shared copy, its list vouched for by its own digest. The listing is read in pieces as it arrives from 7-Zip:
// the pieces' size must never change what it finds.
#include "FuzzCore.h"
#include "FuzzSupport.h"

#include "common/ProcessPaths.h"
#include "platform/ArchiveListing.h"
#include "platform/PackageFolder.h"
#include "platform/ResourcePackage.h"
#include "registry/DeviceMgr.h"

#include <QCryptographicHash>
#include <QDir>

namespace {
DeviceMgr* g_mgr = nullptr;

void ReadListing(const QByteArray& listing)
{
    platform::ArchiveListing whole;
    whole.Feed(listing);
    whole.Finish();
    platform::ArchiveListing pieces;
    const qsizetype step = listing.isEmpty() ? 1 : 1 + static_cast<uchar>(listing.back()) % 61;
    for (qsizetype at = 0; at < listing.size(); at += step)
        pieces.Feed(QByteArrayView(listing).sliced(at, std::min(step, listing.size() - at)));
    pieces.Finish();
    if (whole.Entries() != pieces.Entries() || whole.TotalBytes() != pieces.TotalBytes()
        || whole.UnsafeCount() != pieces.UnsafeCount() || whole.UnsafeNames() != pieces.UnsafeNames()
        || whole.Overlong() != pieces.Overlong())
        __builtin_trap();
    if (whole.UnsafeCount() > whole.Entries() || whole.TotalBytes() < 0
        || whole.UnsafeNames().size() > platform::ArchiveListing::kNamedUnsafe)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzcore::Init();
    g_mgr = fuzzcore::StartHeadsetRegistry("model");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto parts = fuzzsupport::Split(data, size, 4);
    ReadListing(parts[3]);
    const QString package = DeviceMgr::PackageFolder("model");
    if (!fuzzsupport::WriteFile(package + "filelist.xml", parts[0])
        || !fuzzsupport::WriteFile(package + "extrainfo.json", parts[1])
        || !fuzzsupport::WriteFile(package + "data/a.bin", parts[2]))
        return 0;
    g_mgr->CheckResorceCompleted(0);
    platform::ListedFileNames(parts[0]); // what the installer copies
    const QString copy = g_dataRootDir + "/copy";
    platform::RemoveTreeNoFollow(copy);
    if (QDir().mkpath(copy))
        platform::CopyListedFiles(package, copy,
                                  QString::fromLatin1(
                                      QCryptographicHash::hash(parts[0], QCryptographicHash::Md5).toHex()),
                                  1 << 20);
    g_mgr->GetDriverState(0);
    fuzzcore::Settle();
    return 0;
}
