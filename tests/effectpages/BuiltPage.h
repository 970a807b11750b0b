#pragma once
// Builds a page as the settings view does and owns the widgets it made.
#include <QObject>
#include <QWidget>

#include <memory>

namespace effecttest {

template <class PageT>
struct Built {
    QObject owner;
    PageT* page;
    std::unique_ptr<QWidget> widget;
    std::unique_ptr<QWidget> extra;
    template <class... Args>
    explicit Built(Args... args) : page(new PageT(&owner, args...)), widget(page->InitUI()), extra(page->InitExtraUI())
    {
        page->BindUI2DataCenter();
        page->RetranslateUI();
    }
};

} // namespace effecttest
