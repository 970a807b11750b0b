#pragma once
#include <QString>

class IconButton;
class ImageView;
class QBoxLayout;
class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The frame shared by the modal boxes: a 566 x 345 window that paints its own opaque rounded frame
// around a 534 x 243 picture card, its close cross and the large picture buttons 20 pixels below
// the card. Nothing of the window depends on a compositor showing what lies behind it.
namespace msgbox {

constexpr int kMargin = 16; // between the frame's edge and the card or the buttons
constexpr int kCardWidth = 534;
constexpr int kCardHeight = 243;
constexpr int kButtonGap = 20; // between the card and the buttons
constexpr int kButtonHeight = 50;
constexpr int kWidth = kMargin + kCardWidth + kMargin;
constexpr int kHeight = kMargin + kCardHeight + kButtonGap + kButtonHeight + kMargin;
constexpr int kCornerRadius = 18;

enum class Look { Normal, Focus, Warn };
QString ButtonStyle(Look look);

// Window attributes, size and frame (object name "frame", below every other child), and the close
// cross (result 0).
void SetupWindow(QDialog* box);
// The card picture with its inner vertical layout (margins 0, spacing 0). A card made taller than
// its picture keeps the picture's top and bottom edges and stretches only the band between them.
ImageView* CreateCard(const QString& picture, QVBoxLayout** innerLayout);
// Makes the card `cardHeight` tall (never below kCardHeight) and the window, its frame and its
// rounded outline grow with it.
void SetCardHeight(QDialog* box, ImageView* card, int cardHeight);
// The tallest card a box may have on the screen it is shown on (that of the main window, else the
// primary one): the whole window stays inside the screen's available area.
int TallestCardHeight();
IconButton* CreateButton(QDialog* box, const QString& iconBase, const QString& text, Look look);
QLabel* CreateHeadline(const QString& text, bool warning);
// Two buttons side by side, centred; a hidden one leaves the other centred alone.
QBoxLayout* ButtonRow(QPushButton* left, QPushButton* right);
// Inside the frame's margins: card, 20, the buttons' row or the single button, stretch.
void LayOut(QDialog* box, ImageView* card, QBoxLayout* buttonRow);
void LayOut(QDialog* box, ImageView* card, QPushButton* button);

// Dims the main window and centres the box on it (on its screen when it would not fit there);
// nothing when there is no main window.
void Place(QDialog* box);

// Counts the boxes running over the main window; the last one to end lifts the mask.
class RunningBox {
public:
    RunningBox();
    ~RunningBox();
    RunningBox(const RunningBox&) = delete;
    RunningBox& operator=(const RunningBox&) = delete;
};

} // namespace msgbox
