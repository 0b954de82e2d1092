#include "tform1.h"
#include "ui_tform1.h"

#include "append_entry.h"
#include "combo_completion.h"
#include "csv_export.h"
#include "editor_list_sink.h"
#include "error_box.h"
#include "integer_text.h"
#include "phrase_loader.h"
#include "random_source.h"
#include "translation_round_trip.h"
#include "web_engine_browser.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QPalette>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTextDocument>

#include <array>
#include <exception>
#include <optional>

namespace vardelle {

namespace {

// The designed font: 8 points at 96 dpi, 11 pixels, for a layout in pixels;
// its lines take 13 pixels and its characters 5 on average.
constexpr int FontPixelSize = 11;
constexpr int DesignedLineHeight = 13;
constexpr int DesignedCharWidth = 5;

// The designed font where the system has it, else the first close sans-serif
// that is no taller and no wider than it, so that every caption fits its
// control and `info` shows its four lines; failing that, the first one found.
QFont WindowFont()
{
    static const QStringList families = {
        QStringLiteral("MS Sans Serif"),
        QStringLiteral("Microsoft Sans Serif"),
        QStringLiteral("Tahoma"),
        QStringLiteral("Arial"),
        QStringLiteral("Liberation Sans"),
        QStringLiteral("DejaVu Sans Condensed"),
        QStringLiteral("DejaVu Sans"),
        QStringLiteral("Nimbus Sans"),
    };
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(FontPixelSize);
    std::optional<QString> firstFound;
    for (const QString &family : families) {
        if (!QFontDatabase::hasFamily(family))
            continue;
        font.setFamily(family);
        const QFontMetrics metrics(font);
        if (metrics.height() <= DesignedLineHeight && metrics.averageCharWidth() <= DesignedCharWidth)
            return font;
        if (!firstFound)
            firstFound = family;
    }
    font.setFamily(firstFound.value_or(QString()));
    return font;
}

// The text of a box exactly as it holds it, one '\n' a line break; unlike
// toPlainText(), no-break spaces stay what they are.
QString WholeText(const QPlainTextEdit &box)
{
    QString text = box.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 64})
        icon.addFile(QStringLiteral(":/icons/vardelle-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

TForm1::TForm1(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::TForm1>())
{
    m_ui->setupUi(this);
    setupLooks();
    new ComboCompletion(*m_ui->ComboBox1);
    for (const QPlainTextEdit *editor : listEditors())
        m_lists.emplace_back(*editor);
    for (std::size_t i = 0; i < m_lists.size(); ++i)
        m_listPointers.at(i) = &m_lists[i];

    setupTranslation();
    setupConnections();

    // Creation runs outside the event loop; the window opens whatever happens here.
    RunHandler([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

// What the layout file cannot say: the title with the project's version, the
// title-bar buttons, the font found at run time, the system's tooltip colours
// and the icon.
void TForm1::setupLooks()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral(VARDELLE_NAME " " VARDELLE_VERSION));
    setFont(WindowFont());
    setWindowIcon(ProgramIcon());

    QPalette tooltip = m_ui->info->palette();
    tooltip.setColor(QPalette::Base, tooltip.color(QPalette::ToolTipBase));
    tooltip.setColor(QPalette::Text, tooltip.color(QPalette::ToolTipText));
    m_ui->info->setPalette(tooltip);

    m_ui->wb1->setBackgroundRole(QPalette::Base);
}

void TForm1::setupConnections()
{
    connect(m_ui->Button1, &QPushButton::clicked, this, [this] { RunHandler([this] { Button1Click(); }); });
    connect(m_ui->Button2, &QPushButton::clicked, this, [this] { RunHandler([this] { Button2Click(); }); });
    connect(m_ui->Button3, &QPushButton::clicked, this, [this] { RunHandler([this] { Button3Click(); }); });
    connect(m_roundTrip.get(), &TranslationRoundTrip::translationRead, this,
        [this](const QString &translation) { AppendEntry(*m_ui->Memo8->document(), translation); });
    connect(m_roundTrip.get(), &TranslationRoundTrip::failed, this, &ReportFailure);
}

// The browser pane costs nothing until the first page: the engine loads then.
void TForm1::setupTranslation()
{
    m_browser = std::make_unique<WebEngineBrowser>(m_ui->wb1);
    m_roundTrip = std::make_unique<TranslationRoundTrip>(
        *m_browser, [this] { return WholeText(*m_ui->Memo6); }, this);
}

void TForm1::FormCreate()
{
    ProcessRandom().reseed();
    m_ui->ComboBox1->setCurrentIndex(0);
    LoadPhraseLists();
}

void TForm1::Button1Click()
{
    const std::u16string review = reviewFromControls();
    m_ui->Memo6->setPlainText(QString::fromStdU16String(review));
    if (m_ui->perevodcheck->isChecked())
        startTranslation();
}

void TForm1::Button2Click()
{
    m_ui->Memo6->clear();
    m_ui->Memo8->clear();
    const std::int32_t count = IntegerFromText(m_ui->num->text().toStdU16String());

    // Composed whole and put into the box once: one layout for the batch, not
    // one a line.
    std::u16string batch;
    for (std::int32_t i = 0; i < count; ++i) {
        batch += reviewFromControls();
        batch += u"\r\n";
    }
    if (!batch.empty())
        m_ui->Memo6->setPlainText(QString::fromStdU16String(batch));
    if (m_ui->perevodcheck->isChecked())
        startTranslation();
}

// Not const: it fills the window's list editors, which it reaches through pointers.
// NOLINTNEXTLINE(readability-make-member-function-const)
void TForm1::LoadPhraseLists()
{
    EditorListSink sink(listEditors());
    ReadPhraseFilesInto(sink);
}

// Lists 1 to 6; list 6 lives in Memo7, since Memo6 is the review box.
std::array<QPlainTextEdit *, PhraseListCount> TForm1::listEditors() const
{
    return {m_ui->Memo1, m_ui->Memo2, m_ui->Memo3, m_ui->Memo4, m_ui->Memo5, m_ui->Memo7};
}

std::u16string TForm1::reviewFromControls() const
{
    return ComposeReview(m_listPointers, currentOptions());
}

ReviewOptions TForm1::currentOptions() const
{
    ReviewOptions options;
    options.kindIndex = m_ui->ComboBox1->currentIndex();
    options.randomColumns = m_ui->stlb->isChecked();
    options.nameSwitch = m_ui->CheckName->isChecked();
    options.nameText = m_ui->uname->text().toStdU16String();
    return options;
}

void TForm1::startTranslation()
{
    m_roundTrip->start(m_ui->translate->text());
}

void TForm1::Button3Click()
{
    SaveCsv(m_ui->fname->text(), WholeText(*m_ui->Memo8));
}

} // namespace vardelle
