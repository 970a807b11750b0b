#include "FirmwareUpgrade/UpgradeTables.h"

#include "FirmwareUpgrade/PairItem.h"
#include "FirmwareUpgrade/UpgradeItem.h"
#include "registry/DeviceMgr.h"

#include <QHeaderView>

namespace {

template <typename T>
int RowOf(const std::vector<std::shared_ptr<T>>& items, const QObject* sender)
{
    const T* item = qobject_cast<const T*>(sender);
    if (!item)
        return -1;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].get() == item)
            return static_cast<int>(i);
    }
    return -1;
}

QString DisplayName(int deviceIndex) { return DeviceMgr::Instance()->GetDisplayName(deviceIndex); }

} // namespace

RowTableModel::RowTableModel(QObject* parent, int columns) : QAbstractTableModel(parent), columns(columns) {}

int RowTableModel::columnCount(const QModelIndex&) const { return columns; }

QVariant RowTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QString text = CellText(index.row(), index.column());
    return text.isNull() ? QVariant() : QVariant(text);
}

QVariant RowTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    const QString text = HeaderText(section);
    return text.isNull() ? QVariant() : QVariant(text);
}

void RowTableModel::BeginAppend()
{
    const int n = rowCount();
    beginInsertRows(QModelIndex(), n, n);
}

void RowTableModel::EmitRowChanged(int row)
{
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, columns - 1), {});
}

UpgradeTableModel::UpgradeTableModel(QObject* parent) : RowTableModel(parent, 5) {}

UpgradeTableModel::~UpgradeTableModel() = default;

int UpgradeTableModel::rowCount(const QModelIndex&) const { return static_cast<int>(items.size()); }

QString UpgradeTableModel::CellText(int row, int column) const
{
    UpgradeItem* item = items[static_cast<size_t>(row)].get();
    switch (column) {
    case 0: return DisplayName(item->GetDeviceIndex());
    case 1: return item->GetModuleName();
    case 2: return item->GetCurrentVersionText();
    case 3: return item->GetNewVersionText();
    default: return {};
    }
}

QString UpgradeTableModel::HeaderText(int section) const
{
    switch (section) {
    case 0: return tr("Device Name");
    case 1: return tr("Module");
    case 2: return tr("Current Version");
    case 3: return tr("New Version");
    default: return {};
    }
}

void UpgradeTableModel::AddItem(UpgradeItem* item)
{
    connect(item, &UpgradeItem::dataChanged, this, &UpgradeTableModel::OnUpgradeItemDataChanged);
    BeginAppend();
    items.emplace_back(item);
    EndAppend();
}

bool UpgradeTableModel::IsRowHidden(int row) const { return !items.at(static_cast<size_t>(row))->IsShown(); }

void UpgradeTableModel::OnUpgradeItemDataChanged() { EmitRowChanged(RowOf(items, sender())); }

PairTableModel::PairTableModel(QObject* parent) : RowTableModel(parent, 4) {}

PairTableModel::~PairTableModel() = default;

int PairTableModel::rowCount(const QModelIndex&) const { return static_cast<int>(items.size()); }

QString PairTableModel::CellText(int row, int column) const
{
    PairItem* item = items[static_cast<size_t>(row)].get();
    switch (column) {
    case 0: return DisplayName(item->GetDeviceIndex());
    case 1: return item->GetDeviceConnectedText();
    case 2: return item->GetDongleConnectedText();
    default: return {};
    }
}

QString PairTableModel::HeaderText(int section) const
{
    switch (section) {
    case 0: return tr("Device Name");
    case 1: return tr("Device Connected");
    case 2: return tr("Dongle Connected");
    default: return {};
    }
}

void PairTableModel::AddItem(PairItem* item)
{
    connect(item, &PairItem::dataChanged, this, &PairTableModel::OnPairItemDataChanged);
    BeginAppend();
    items.emplace_back(item);
    EndAppend();
}

bool PairTableModel::IsRowHidden(int row) const { return !items.at(static_cast<size_t>(row))->IsPairable(); }

void PairTableModel::OnPairItemDataChanged() { EmitRowChanged(RowOf(items, sender())); }

RatioTableView::RatioTableView() : QTableView(nullptr) {}

void RatioTableView::SetColumnRatios(const QList<float>& ratios) { columnRatios = ratios; }

void RatioTableView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    if (columnRatios.isEmpty())
        return;
    float sum = 0;
    for (float r : columnRatios)
        sum += r;
    if (sum <= 0)
        return;
    const int width = viewport()->width();
    int total = 0;
    for (int i = 0; i < columnRatios.size(); ++i) {
        const int w = i == columnRatios.size() - 1
                          ? width - total
                          : static_cast<int>(static_cast<float>(width) * columnRatios[i] / sum);
        setColumnWidth(i, w);
        total += w;
    }
}

void RefreshWholeModel(QAbstractItemModel* model)
{
    const int rows = model->rowCount();
    const int columns = model->columnCount();
    emit model->headerDataChanged(Qt::Horizontal, 0, columns - 1);
    emit model->headerDataChanged(Qt::Vertical, 0, rows - 1);
    if (rows > 0)
        emit model->dataChanged(model->index(0, 0), model->index(rows - 1, columns - 1), {});
}
