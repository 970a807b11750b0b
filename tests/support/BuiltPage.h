#pragma once
// Pages made as the settings view makes them, owning the widgets they built.
#include <QObject>
#include <QWidget>

#include <memory>

namespace pagetest {

// The page and its two widgets, not yet bound: for tests that prepare the hub in between.
template <class PageT>
struct Made {
    QObject owner;
    PageT* page;
    std::unique_ptr<QWidget> widget;
    std::unique_ptr<QWidget> extra;
    template <class... Args>
    explicit Made(Args... args) : page(new PageT(&owner, args...))
                                , widget(page->InitUI())
                                , extra(page->InitExtraUI())
    {
    }
};

// The same, bound to the hub and translated, as the view leaves it.
template <class PageT>
struct Built : Made<PageT> {
    template <class... Args>
    explicit Built(Args... args) : Made<PageT>(args...)
    {
        this->page->BindUI2DataCenter();
        this->page->RetranslateUI();
    }
};

} // namespace pagetest
