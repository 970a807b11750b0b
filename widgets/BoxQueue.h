#pragma once
#include <QObject>

#include <functional>

// One box at a time. Every box of the program (the kit's boxes, the file dialogs, and the answer
// hook while it answers one) holds an OpenBox while it waits; a box asked for meanwhile is queued
// and opened from the event loop once the open one has closed, in the order asked. No box's wait
// ever runs another box.
//
// User-interface thread only.
namespace boxqueue {

// Whether a box waits for its answer now.
bool AnyOpen();

// Held by a box for as long as it waits for its answer.
class OpenBox {
public:
    OpenBox();
    ~OpenBox();
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;
};

// Runs `show` from the event loop once no box is open and every box queued before it has had its
// turn; dropped if `context` is given and has gone by then.
void Queue(QObject* context, std::function<void()> show);

// The boxes waiting for their turn.
int Waiting();

} // namespace boxqueue
