// The file-type chart base: toolbar, chart set-up, the top-N fill, marks, and the picture commands.
#include "filetypes/FileTypesGraphView.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QCursor>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPrinter>
#include <QStackedBarSeries>
#include <QTextDocument>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "engine/NotifyHub.h"
#include "filetypes/BarDepthItem.h"
#include "filetypes/ChartPictureWriter.h"
#include "platform/FileTypeName.h"
#include "settings/FileTypesGraphSettings.h"
#include "ui/PrinterSettings.h"
#include "ui/UserPrompts.h"

namespace {

// The ticks of the value axis where its values leave the choice to the axis. Rounded to nice numbers, the axis
// may take one more.
constexpr int kValueTicks = 5;
constexpr int kMostValueTicks = kValueTicks + 1;

// The room between the chart's texts and its edge. The chart stands in a pane below the results, where every
// pixel of height it gives away is one its plot lacks.
constexpr QMargins kChartMargins(6, 6, 6, 6);

/**
 * The height the chart gives a line of its labels in `font`: a line of a text document, as the chart lays out its
 * texts, and the pixel of margin it keeps above and below each.
 */
int LabelLineHeight(const QFont& font) {
  QTextDocument line;
  line.setDefaultFont(font);
  line.setDocumentMargin(0);
  line.setPlainText(QStringLiteral("0123456789"));
  return static_cast<int>(std::ceil(line.size().height())) + 2;
}

/** The extension under a bar; files without one go by the type name the report gives them ("文件"). */
QString LabelOf(const std::string& extension) {
  return QString::fromStdString(extension.empty() ? FileTypeNameOfExtension(extension) : extension);
}

}  // namespace

CFileTypesGraphView::CFileTypesGraphView(CFileTypeStats& stats, QWidget* parent)
    : QWidget(parent),
      m_stats(stats),
      m_toolBar(new QToolBar(this)),
      // The view owns the chart it is made with; a view made without one makes its own, which setChart
      // would then let go of without deleting.
      m_chartView(new QChartView(new QChart(), this)),
      m_chart(m_chartView->chart()),
      m_depth(new CBarDepthItem(*m_chart)) {
  // The toolbar leaves its background to the view: the view fills it, so no other pane's pixels show through.
  setAutoFillBackground(true);
  m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_printAction = m_toolBar->addAction(QIcon::fromTheme("document-print"), QStringLiteral("打印"));
  m_saveAction = m_toolBar->addAction(QIcon::fromTheme("document-save"), QStringLiteral("保存"));
  m_copyAction = m_toolBar->addAction(QIcon::fromTheme("edit-copy"), QStringLiteral("复制"));
  m_printAction->setData(ID_TYPECHART_PRINT);
  m_saveAction->setData(ID_TYPECHART_SAVE_IMAGE);
  m_copyAction->setData(ID_TYPECHART_COPY);
  connect(m_printAction, &QAction::triggered, this, &CFileTypesGraphView::OnPrint);
  connect(m_saveAction, &QAction::triggered, this, &CFileTypesGraphView::OnSaveImage);
  connect(m_copyAction, &QAction::triggered, this, &CFileTypesGraphView::OnCopy);

  m_chartView->setObjectName("FileTypesGraph");
  m_chartView->setRenderHint(QPainter::Antialiasing);
  m_chart->layout()->setContentsMargins(0, 0, 0, 0);
  m_categoryAxis = new QBarCategoryAxis();
  m_valueAxis = new QValueAxis();
  m_valueAxis->setLabelFormat("%.0f");
  m_chart->addAxis(m_categoryAxis, Qt::AlignBottom);
  m_chart->addAxis(m_valueAxis, Qt::AlignLeft);
  connect(m_chart, &QChart::plotAreaChanged, this, [this] {
    m_depth->Refresh();
    PlaceMarks();
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_toolBar);
  layout->addWidget(m_chartView, 1);
}

CFileTypesGraphView::~CFileTypesGraphView() { CNotifyHub::GetInstance().Unsubscribe(this); }

void CFileTypesGraphView::Subscribe() {
  CNotifyHub& hub = CNotifyHub::GetInstance();
  hub.Subscribe(this, WM_OPERATION_FINISHED);
  hub.Subscribe(this, WM_OPERATION_STARTED);
}

void CFileTypesGraphView::OnHubMessage(const HubMessage& message) {
  if (message.Id() == WM_OPERATION_STARTED) {
    InitChart();
  } else if (message.Id() == WM_OPERATION_FINISHED) {
    FillChart();
  }
}

int64_t CFileTypesGraphView::TopN() {
  return std::clamp<int64_t>(CFileTypesGraphSettings::GetInstance().FileTypesGraphsTopN(), 0, TopNSet::kMaxCapacity);
}

void CFileTypesGraphView::InitChart() {
  const CFileTypesGraphSettings& settings = CFileTypesGraphSettings::GetInstance();
  m_topN.Reset(TopN());
  m_labels.clear();
  m_marks0.clear();
  m_marks1.clear();
  RemoveMarks();

  m_chart->removeAllSeries();
  m_series = nullptr;
  m_categoryAxis->clear();
  m_marksVisible = settings.ShowFileTypesGraphMarks() != 0;
  m_stacked = settings.ShowFileTypesStackedGraphs() != 0;
  m_threeD = settings.Show3DFileTypesGraphs() != 0;
  if (m_stacked) {
    m_series = new QStackedBarSeries();
  } else {
    m_series = new QBarSeries();
  }
  m_chart->addSeries(m_series);
  m_series->attachAxis(m_categoryAxis);
  m_series->attachAxis(m_valueAxis);
  SetThreeD();

  m_chart->legend()->setVisible(true);
  m_chart->legend()->setAlignment(Qt::AlignBottom);
  QLinearGradient gradient(0, 0, 0, 1);
  gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
  gradient.setColorAt(0, palette().color(QPalette::Base));
  gradient.setColorAt(1, palette().color(QPalette::Window));
  m_chart->setBackgroundBrush(gradient);
  UpdateAxes(0);
}

// In 3-D the bars' depth and the walls behind them take the place of the grid, which stands on the back wall: the
// chart leaves room for that wall right of the plot. Above the plot, the room the value axis keeps for half its
// top label holds it.
void CFileTypesGraphView::SetThreeD() {
  m_depth->SetSeries(m_series, m_valueAxis);
  m_depth->setVisible(m_threeD);
  m_valueAxis->setGridLineVisible(!m_threeD);
  m_categoryAxis->setGridLineVisible(!m_threeD);
  const int room = m_threeD ? CBarDepthItem::kMaxDepth : 0;
  m_chart->setMargins(kChartMargins + QMargins(0, 0, room, 0));
  updateGeometry();
}

// Beyond the least height the chart can be drawn in, the plot gets a line of the value axis' labels for each tick
// the axis may have, as tall as the chart makes a line of its font: there every label shows whole (the axis cuts a
// label short that is taller than its share of the axis) and the bars stand tall enough to be compared.
QSize CFileTypesGraphView::sizeHint() const {
  const int plotRoom = kMostValueTicks * LabelLineHeight(m_valueAxis->labelsFont());
  const int chartHeight = static_cast<int>(std::ceil(m_chart->effectiveSizeHint(Qt::MinimumSize).height())) + plotRoom +
                          2 * m_chartView->frameWidth();
  return QSize(QWidget::sizeHint().width(), m_toolBar->sizeHint().height() + chartHeight);
}

void CFileTypesGraphView::SetValueAxisUnit(const QString& title, const QString& unit) {
  m_valueAxis->setTitleText(title);
  // The unit also follows every value: labels at least that wide leave the axis title room to show whole.
  m_valueAxis->setLabelFormat(unit.isEmpty() ? QStringLiteral("%.0f") : QStringLiteral("%.0f ") + unit);
}

void CFileTypesGraphView::SetHeaderText(const QString& text) {
  QFont font = m_chart->titleFont();
  font.setBold(true);
  font.setPointSize(11);
  m_chart->setTitleFont(font);
  m_chart->setTitle(text);
}

void CFileTypesGraphView::AddBarSeries(const QString& title, const QColor& colour) {
  auto* set = new QBarSet(title);
  set->setColor(colour);
  set->setBorderColor(colour.darker(130));
  const int setIndex = static_cast<int>(m_series->count());
  connect(set, &QBarSet::hovered, this, [this, setIndex](bool status, int point) {
    if (status) {
      QToolTip::showText(QCursor::pos(), OnGetSeriesMark(setIndex, point), m_chartView);
    } else {
      QToolTip::hideText();
    }
  });
  m_series->append(set);
}

QBarSet* CFileTypesGraphView::BarSet(int index) const {
  if (!m_series || index < 0 || index >= m_series->count()) return nullptr;
  return m_series->barSets().at(index);
}

void CFileTypesGraphView::FillChart() {
  InitChart();
  std::vector<SChartPoint> points;
  std::vector<std::string> extensions;
  m_stats.MoveFirst();
  while (CFileTypeInfo* info = m_stats.GetNext()) {
    if (info->GetDupCount() == 0) continue;
    points.push_back(MakePoint(*info));
    extensions.push_back(info->GetExtension());
    m_topN.Put(points.back().key, points.size() - 1);
  }

  QBarSet* set0 = BarSet(0);
  QBarSet* set1 = BarSet(1);
  double maximum = 0;
  for (const TopNSet::Entry& entry : m_topN.SortedDescending()) {
    const SChartPoint& point = points[entry.id];
    m_labels << LabelOf(extensions[entry.id]);
    if (set0) set0->append(point.value0);
    if (set1) set1->append(point.value1);
    m_marks0.push_back(point.mark0);
    m_marks1.push_back(point.mark1);
    maximum = std::max(maximum, m_stacked ? point.value0 + point.value1 : std::max(point.value0, point.value1));
  }
  UpdateAxes(maximum);
  CreateMarks();
}

void CFileTypesGraphView::UpdateAxes(double maximum) {
  m_categoryAxis->clear();
  m_categoryAxis->append(m_labels);
  m_valueAxis->setTickCount(kValueTicks);
  m_valueAxis->setRange(0, maximum > 0 ? maximum : 1);
  m_valueAxis->applyNiceNumbers();
  // The values are whole numbers (files, whole megabytes): a short axis gets a tick per whole number, so
  // that no two ticks show the same label.
  const double top = m_valueAxis->max();
  if (top < m_valueAxis->tickCount() - 1 && top == std::floor(top))
    m_valueAxis->setTickCount(static_cast<int>(top) + 1);
  m_depth->Refresh();
}

QString CFileTypesGraphView::OnGetSeriesMark(int series, int point) const {
  const std::vector<QString>& marks = series == 0 ? m_marks0 : m_marks1;
  if (point < 0 || static_cast<size_t>(point) >= marks.size()) return QString();
  return marks[static_cast<size_t>(point)];
}

void CFileTypesGraphView::RemoveMarks() {
  for (QGraphicsSimpleTextItem* item : m_markItems) delete item;
  m_markItems.clear();
}

void CFileTypesGraphView::CreateMarks() {
  RemoveMarks();
  if (!m_marksVisible || !m_series) return;
  for (int set = 0; set < m_series->count(); ++set) {
    for (int point = 0; point < m_labels.size(); ++point) {
      auto* item = new QGraphicsSimpleTextItem(OnGetSeriesMark(set, point), m_chart);
      item->setZValue(100);
      m_markItems.push_back(item);
    }
  }
  PlaceMarks();
}

void CFileTypesGraphView::PlaceMarks() {
  if (m_markItems.empty() || !m_series) return;
  const int sets = static_cast<int>(m_series->count());
  const double width = m_series->barWidth();
  const double depth = m_threeD ? m_depth->Depth() : 0;
  size_t itemIndex = 0;
  for (int set = 0; set < sets; ++set) {
    const QBarSet* barSet = m_series->barSets().at(set);
    for (int point = 0; point < m_labels.size() && itemIndex < m_markItems.size(); ++point, ++itemIndex) {
      QPointF anchor;
      if (m_stacked) {
        double base = 0;
        for (int below = 0; below < set; ++below) base += m_series->barSets().at(below)->at(point);
        anchor = QPointF(point, base + barSet->at(point) / 2);
      } else {
        anchor = QPointF(point - width / 2 + (set + 0.5) * width / sets, barSet->at(point));
      }
      const QPointF position = m_chart->mapToPosition(anchor, m_series);
      QGraphicsSimpleTextItem* item = m_markItems[itemIndex];
      const QRectF bounds = item->boundingRect();
      // Stacked marks sit in the middle of their segment, side-by-side marks above their bar (and its top face).
      const double top = m_stacked ? position.y() - bounds.height() / 2 : position.y() - bounds.height() - 2 - depth;
      item->setPos(position.x() - bounds.width() / 2 + (m_stacked ? 0 : depth / 2), top);
    }
  }
}

int CFileTypesGraphView::VisibleMarkCount() const {
  return static_cast<int>(std::count_if(m_markItems.begin(), m_markItems.end(),
                                        [](const QGraphicsSimpleTextItem* item) { return item->isVisible(); }));
}

void CFileTypesGraphView::ShowError(const QString& text) { CUserPrompts::Show(this, QMessageBox::Critical, text); }

void CFileTypesGraphView::OnPrint() {
  QPrinter& printer = CPrinterSettings::GetInstance().BeginJob(m_chart->title());
  CUserPrompts::Print(this, printer, [this](QPrinter& target) {
    QPainter painter;
    if (!target.isValid() || !painter.begin(&target)) {
      ShowError(QStringLiteral("不能打印图表：打印机不可用。"));
      return;
    }
    CChartPictureWriter::RenderPage(*m_chart, painter, QRectF(painter.viewport()));
    if (!painter.end()) ShowError(QStringLiteral("不能打印图表。"));
  });
}

void CFileTypesGraphView::OnSaveImage() {
  const QString path = CUserPrompts::AskSaveFileName(
      this, QString(), QString(), QStringLiteral("JPEG 文件 (*.jpg);;BMP 文件 (*.bmp);;PDF 文件 (*.pdf)"),
      QStringLiteral("jpg"));
  if (path.isEmpty()) return;
  SaveImage(path);
}

bool CFileTypesGraphView::SaveImage(const QString& path) {
  const CChartPictureWriter::EFormat format = CChartPictureWriter::FormatOfPath(path);
  if (format == CChartPictureWriter::EFormat::Unsupported) {
    ShowError(QStringLiteral("不支持图象类型"));
    return false;
  }
  QString error;
  if (!CChartPictureWriter::Write(*m_chart, format, path, &error)) {
    ShowError(error);
    return false;
  }
  return true;
}

void CFileTypesGraphView::OnCopy() {
  QGuiApplication::clipboard()->setImage(CChartPictureWriter::RenderImage(*m_chart));
}
