#pragma once
#include <QString>

namespace platform {

// Searches the driver store's listing (blocks separated by "\r\n\r\n", lines by "\r\n") for one
// block in which some line contains the INF name, some line the provider and some line the
// version (its commas read as blanks), all compared in lower case; an empty field matches every
// line. With `publishedName`, the block must also name a published "oemNN.inf", the last one
// seen by then is returned there.
bool FindDriverInListing(const QString& listing, const QString& infName, const QString& provider,
                         const QString& version, QString* publishedName = nullptr);

} // namespace platform
