#include "FirmwareUpgrade/UpgradeTables.h"

#include "FirmwareUpgrade/PairItem.h"
#include "FirmwareUpgrade/UpgradeItem.h"
#include "device/DeviceMgr.h"

#include <QHeaderView>

namespace {

constexpr int kUpgradeColumns = 5;
constexpr int kPairColumns = 4;
const int kAlignment = static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);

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

QVariant VerticalHeader(int section, int role)
{
    return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
}

} // namespace

UpgradeTableModel::UpgradeTableModel(QObject* parent) : QAbstractTableModel(parent) {}

UpgradeTableModel::~UpgradeTableModel() = default;

int UpgradeTableModel::rowCount(const QModelIndex&) const { return static_cast<int>(items.size()); }

int UpgradeTableModel::columnCount(const QModelIndex&) const { return kUpgradeColumns; }

QVariant UpgradeTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return kAlignment;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    UpgradeItem* item = items[static_cast<size_t>(index.row())].get();
    switch (index.column()) {
    case 0: return DeviceMgr::Instance()->GetDisplayName(item->GetDeviceIndex());
    case 1: return item->GetModuleName();
    case 2: return item->GetCurrentVersionText();
    case 3: return item->GetNewVersionText();
    default: return {};
    }
}

QVariant UpgradeTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return VerticalHeader(section, role);
    if (role != Qt::DisplayRole)
        return {};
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
    const int n = rowCount();
    beginInsertRows(QModelIndex(), n, n);
    items.emplace_back(item);
    endInsertRows();
}

bool UpgradeTableModel::IsRowHidden(int row) const { return !items.at(static_cast<size_t>(row))->IsShown(); }

void UpgradeTableModel::OnUpgradeItemDataChanged()
{
    const int row = RowOf(items, sender());
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, kUpgradeColumns - 1), {});
}

PairTableModel::PairTableModel(QObject* parent) : QAbstractTableModel(parent) {}

PairTableModel::~PairTableModel() = default;

int PairTableModel::rowCount(const QModelIndex&) const { return static_cast<int>(items.size()); }

int PairTableModel::columnCount(const QModelIndex&) const { return kPairColumns; }

QVariant PairTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return kAlignment;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    PairItem* item = items[static_cast<size_t>(index.row())].get();
    switch (index.column()) {
    case 0: return DeviceMgr::Instance()->GetDisplayName(item->GetDeviceIndex());
    case 1: return item->GetDeviceConnectedText();
    case 2: return item->GetDongleConnectedText();
    default: return {};
    }
}

QVariant PairTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return VerticalHeader(section, role);
    if (role != Qt::DisplayRole)
        return {};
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
    const int n = rowCount();
    beginInsertRows(QModelIndex(), n, n);
    items.emplace_back(item);
    endInsertRows();
}

bool PairTableModel::IsRowHidden(int row) const { return !items.at(static_cast<size_t>(row))->IsPairable(); }

void PairTableModel::OnPairItemDataChanged()
{
    const int row = RowOf(items, sender());
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, kPairColumns - 1), {});
}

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
        const int w = i == columnRatios.size() - 1 ? width - total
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
