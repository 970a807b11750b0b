#pragma once
class QPushButton;

// A checkable 80 x 80 room-size button drawn from ":/ARVELOConnect/<image>" and its "_hover",
// "_selected" and "_disable" variants (the environment and surround pages share them).
QPushButton* MakeRoomButton(const char* image);
