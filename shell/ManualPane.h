#pragma once
// The pane of the manual view that shows the PDF's pages. It lives in a module loaded with the
// first manual view, with Qt PDF under it: a program whose user never opens a manual does not
// map Qt PDF at all.
#include <QByteArray>

#include <memory>
#include <string>

class QWidget;

class ManualPane {
public:
    // A pane whose widget is a child of `parent`; null, with a log line, when the module cannot
    // be loaded or lacks its entry point.
    static std::unique_ptr<ManualPane> Create(QWidget* parent);
    // The module and entry point Create looks up (kManualPaneModule and kCreateManualPaneSymbol
    // as shipped): process-wide, so tests can name ones that are missing.
    static void SetModule(const std::string& fileName, const std::string& symbol);

    // Leaves the widget to its parent, which deletes it: call the pane only while the widget lives.
    virtual ~ManualPane() = default;
    ManualPane(const ManualPane&) = delete;
    ManualPane& operator=(const ManualPane&) = delete;

    // Every page one under the other, fitted to the width.
    virtual QWidget* Widget() const = 0;
    // Shows the PDF `bytes` hold in place of the one shown.
    virtual void Load(const QByteArray& bytes) = 0;
    // 0 while nothing, or nothing readable, has been loaded.
    virtual int PageCount() const = 0;

protected:
    ManualPane() = default;
};

// The module's one entry point, found by this name.
using CreateManualPaneFn = ManualPane* (*)(QWidget* parent);
inline constexpr char kManualPaneModule[] = "libarvelo_pdf.so";
inline constexpr char kCreateManualPaneSymbol[] = "arvelo_create_manual_pane";
