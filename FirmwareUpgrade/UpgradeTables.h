#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <QTableView>

#include <memory>
#include <vector>

class PairItem;
class UpgradeItem;

// What both tables share: a fixed column count, left-aligned cells, numbered vertical headers and
// the last column left to the row's action widget.
class RowTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    RowTableModel(QObject* parent, int columns);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    virtual QString CellText(int row, int column) const = 0; // null: no data
    virtual QString HeaderText(int section) const = 0;       // null: no header
    void BeginAppend();
    void EndAppend() { endInsertRows(); }
    void EmitRowChanged(int row);

private:
    int columns = 0;
};

// Rows of the upgrade table: one upgradable module of a device each; the model owns them.
class UpgradeTableModel : public RowTableModel {
    Q_OBJECT
public:
    explicit UpgradeTableModel(QObject* parent);
    ~UpgradeTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;

    void AddItem(UpgradeItem* item);
    bool IsRowHidden(int row) const;
    const std::vector<std::shared_ptr<UpgradeItem>>& Items() const { return items; }

public slots:
    void OnUpgradeItemDataChanged();

protected:
    QString CellText(int row, int column) const override;
    QString HeaderText(int section) const override;

private:
    std::vector<std::shared_ptr<UpgradeItem>> items;
};

// Rows of the pairing table: one device that can pair its receiver each; the model owns them.
class PairTableModel : public RowTableModel {
    Q_OBJECT
public:
    explicit PairTableModel(QObject* parent);
    ~PairTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;

    void AddItem(PairItem* item);
    bool IsRowHidden(int row) const;
    const std::vector<std::shared_ptr<PairItem>>& Items() const { return items; }

public slots:
    void OnPairItemDataChanged();

protected:
    QString CellText(int row, int column) const override;
    QString HeaderText(int section) const override;

private:
    std::vector<std::shared_ptr<PairItem>> items;
};

// A table whose columns share the viewport's width by fixed ratios, the last taking the rest.
class RatioTableView : public QTableView {
    Q_OBJECT
public:
    RatioTableView();
    void SetColumnRatios(const QList<float>& ratios);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<float> columnRatios;
};

// Makes every view of the model read all its headers and cells again.
void RefreshWholeModel(QAbstractItemModel* model);
