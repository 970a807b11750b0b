#pragma once
#include <QString>

class IconButton;
class ImageView;
class QBoxLayout;
class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The frame shared by the modal boxes: a translucent 534 x 313 window with a picture card, a close
// cross and large picture buttons below the card.
namespace msgbox {

constexpr int kWidth = 534;
constexpr int kHeight = 313;

enum class Look { Normal, Focus, Warn };
QString ButtonStyle(Look look);

// Window attributes and size, and the close cross (result 0).
void SetupWindow(QDialog* box);
// The card picture with its inner vertical layout (margins 0, spacing 0).
ImageView* CreateCard(const QString& picture, QVBoxLayout** innerLayout);
IconButton* CreateButton(QDialog* box, const QString& iconBase, const QString& text, Look look);
QLabel* CreateHeadline(const QString& text, bool warning);
// Two buttons side by side, centred; a hidden one leaves the other centred alone.
QBoxLayout* ButtonRow(QPushButton* left, QPushButton* right);
// Stretch, card, 20, the buttons' row or the single button, stretch.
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

}  // namespace msgbox
