#pragma once
// Work done with the invoking user's rights. Changing only the effective ids is not enough for
// every home: a FUSE mount the user made without allow_other admits only a process whose real,
// effective and saved ids are all the user's, and refuses root itself.
#include "platform/FileDescriptor.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// What the work hands back: a few bytes and at most one open descriptor.
struct UserReply {
    QByteArray bytes;
    platform::UniqueFd fd;
};

// The most a reply may carry: a digest record (1 MiB at most) with room to spare.
inline constexpr qsizetype kMaxUserReplyBytes = 2 * 1024 * 1024;

// Runs `work` with the invoking user's rights alone. When this process is root working for a
// user (platform::CurrentInvokingUser), in a child that takes his groups and all three of his
// group and user ids, keeps of this process's descriptors only `keep` (and the standard ones), and
// sends its reply back over a socket pair, the descriptor by SCM_RIGHTS; a child that does not end
// within `limitMs` is killed. Otherwise in this process. nullopt, with `why`, when the rights
// could not be taken or no whole reply came back.
std::optional<UserReply> AsUser(const std::function<UserReply()>& work, QString* why = nullptr,
                                const std::vector<int>& keep = {}, int limitMs = 120000);

// The reply's bytes for a few texts, and back (the work runs in another process).
QByteArray PackTexts(const QStringList& texts);
QStringList UnpackTexts(const QByteArray& bytes);
