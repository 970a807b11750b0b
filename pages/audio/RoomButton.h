#pragma once
#include <functional>

class QHBoxLayout;
class QLabel;
class QObject;
class QPushButton;

// The row of the three room-size buttons, small to large, each a checkable 80 x 80 button drawn
// from ":/ARVELOConnect/room_<size>" and its "_hover", "_selected" and "_disable" variants, in one
// exclusive group owned by owner, under their "Room Size" caption (the environment and surround pages
// share it). A click on any of them calls clicked, in owner's context.
struct RoomButtons {
    QLabel* caption = nullptr;
    QHBoxLayout* row = nullptr;
    QPushButton* small = nullptr;
    QPushButton* medium = nullptr;
    QPushButton* large = nullptr;
};
RoomButtons MakeRoomButtons(QObject* owner, const std::function<void()>& clicked);
