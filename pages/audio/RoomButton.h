#pragma once
class QHBoxLayout;
class QObject;
class QPushButton;

// The row of the three room-size buttons, small to large, each a checkable 80 x 80 button drawn
// from ":/ARVELOConnect/room_<size>" and its "_hover", "_selected" and "_disable" variants, in one
// exclusive group owned by groupOwner (the environment and surround pages share it).
struct RoomButtons {
    QHBoxLayout* row = nullptr;
    QPushButton* small = nullptr;
    QPushButton* medium = nullptr;
    QPushButton* large = nullptr;
};
RoomButtons MakeRoomButtons(QObject* groupOwner);
