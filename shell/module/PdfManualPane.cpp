// The manual pane module: Qt PDF's view over a document, loaded by ManualPane::Create.
#include "shell/ManualPane.h"

#include <QBuffer>
#include <QDebug>
#include <QPdfDocument>
#include <QPdfView>
#include <QString>
#include <QWidget>

#include <type_traits>

namespace {

class PdfManualPane final : public ManualPane {
public:
    explicit PdfManualPane(QWidget* parent) : document(new QPdfDocument(parent)), view(new QPdfView(parent))
    {
        view->setPageMode(QPdfView::PageMode::MultiPage);
        view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        view->setStyleSheet(QStringLiteral("QPdfView { border: none; }"));
        // Fitted to the width, a bar that comes and goes changes the width, the zoom and so the need
        // for the bar: at some heights the view relaid itself out for ever. A manual scrolls anyway.
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view->setDocument(document);
    }

    QWidget* Widget() const override { return view; }

    void Load(const QByteArray& bytes) override
    {
        // The document reads pages from the buffer as they are drawn: the buffer lives as long as it.
        auto* buffer = new QBuffer(document);
        buffer->setData(bytes);
        if (!buffer->open(QIODevice::ReadOnly)) {
            qWarning() << "Manual buffer not opened:" << buffer->errorString();
            return;
        }
        document->load(buffer);
    }

    int PageCount() const override { return document->pageCount(); }

private:
    QPdfDocument* document;
    QPdfView* view;
};

} // namespace

extern "C" __attribute__((visibility("default"))) ManualPane* arvelo_create_manual_pane(QWidget* parent)
{
    // The entry point's type must stay the one the program looks it up as.
    static_assert(std::is_same_v<decltype(&arvelo_create_manual_pane), CreateManualPaneFn>);
    return new PdfManualPane(parent);
}
