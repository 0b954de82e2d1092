#include "tform1.h"
#include "ui_tform1.h"

#include "announcements.h"
#include "announcer.h"
#include "append_entry.h"
#include "available_memory.h"
#include "backing_store_memory.h"
#include "batch_limit.h"
#include "combo_completion.h"
#include "csv_export.h"
#include "edit_bounds.h"
#include "editor_list_sink.h"
#include "error_box.h"
#include "failure.h"
#include "focus_ring.h"
#include "integer_text.h"
#include "keyboard_buttons.h"
#include "line_break.h"
#include "list_bounds.h"
#include "list_loading.h"
#include "list_snapshot.h"
#include "paste_bounds.h"
#include "phrase_files_read_ahead.h"
#include "phrase_loader.h"
#include "program_icon.h"
#include "random_source.h"
#include "screen_fit.h"
#include "style_on_first_focus.h"
#include "window_font.h"

#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRect>
#include <QString>
#include <QTextDocument>

#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace vardelle {

namespace {

// The room the news keeps from the controls beside it and the window's edge.
constexpr int NewsGap = 3;

// The text of a box exactly as it holds it, one BoxLineBreak a line break;
// unlike toPlainText(), no-break spaces stay what they are.
QString WholeText(const QPlainTextEdit &box)
{
    QString text = box.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, BoxLineBreak);
    return text;
}

QString WindowCaption()
{
    return QStringLiteral(VARDELLE_NAME " " VARDELLE_VERSION);
}

// The controls get the roles they show screen readers from the application
// (SetUpForReaders), which has set them up before any widget exists.
std::unique_ptr<Ui::TForm1> SetUpForm(QWidget &window)
{
    auto form = std::make_unique<Ui::TForm1>();
    // Before the controls exist: each control then lays out its text once,
    // in the font it shows, and the default font is never looked up.
    window.setFont(WindowFont());
    form->setupUi(&window);
    return form;
}

std::array<EditorPhraseList, PhraseListCount> PhraseListsOver(
    const std::array<QPlainTextEdit *, PhraseListCount> &editors)
{
    return {EditorPhraseList(*editors[0]), EditorPhraseList(*editors[1]), EditorPhraseList(*editors[2]),
        EditorPhraseList(*editors[3]), EditorPhraseList(*editors[4]), EditorPhraseList(*editors[5])};
}

} // namespace

// The browser pane costs nothing until the first page: the engine loads then.
TForm1::TForm1(QWidget *parent)
    : QWidget(parent), m_phraseFiles(std::make_unique<PhraseFilesReadAhead>()), m_ui(SetUpForm(*this)),
      m_lists(PhraseListsOver(listEditors())), m_browser(m_ui->wb1),
      m_roundTrip(m_browser, [this] { return WholeText(*m_ui->Memo6); })
{
    setupLooks();
    // Before anything else becomes the window's child: what it holds now are
    // the controls, which a screen too small for them gets to scroll.
    m_screenFit = new ScreenFit(*this);
    // After the fit: the news and the focus ring are no controls to move, and
    // follow the controls wherever the fit puts them.
    setupAccessibility();
    new ComboCompletion(*m_ui->ComboBox1);
    for (std::size_t i = 0; i < m_lists.size(); ++i)
        m_listPointers.at(i) = &m_lists.at(i);

    setupBatch();
    setupListLoading();
    setupConnections();

    // Creation runs outside the event loop; the window opens whatever happens here.
    RunHandler([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    PrepareBackingStoreMemory(*this);
}

// What the layout file cannot say: the title with the project's version, the
// title-bar buttons, the system's tooltip colours, the icon and the focused
// look of the translation page's pane. The window has
// one size, so on Windows it gets the thin border of a fixed window rather
// than a sizing frame that cannot size it.
void TForm1::setupLooks()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(WindowCaption());
    setWindowIcon(ProgramIcon());

    QPalette tooltip = m_ui->info->palette();
    tooltip.setColor(QPalette::Base, tooltip.color(QPalette::ToolTipBase));
    tooltip.setColor(QPalette::Text, tooltip.color(QPalette::ToolTipText));
    m_ui->info->setPalette(tooltip);

    m_ui->wb1->setBackgroundRole(QPalette::Base);
    StyleOnFirstFocus(*m_ui->wb1, QString(PaneFocusStyle));
}

// What a screen reader and a keyboard user need beyond the layout: news of
// each command's result, a focus that shows, Enter on the buttons.
void TForm1::setupAccessibility()
{
    m_announcer = new Announcer(*this, newsPlace(rect()));
    auto *ring = new FocusRing(*this);
    connect(m_screenFit, &ScreenFit::controlsMoved, ring, &FocusRing::moveTo);
    connect(m_screenFit, &ScreenFit::visibleAreaChanged, m_announcer,
        [this](const QRect &visible) { m_announcer->setPlace(newsPlace(visible)); });
    PressOnEnter({m_ui->Button1, m_ui->Button2, m_ui->Button3});
    // The selector's edit part is what holds the focus and what a reader
    // announces; it goes by the selector's name.
    QLineEdit *kindEdit = m_ui->ComboBox1->lineEdit();
    kindEdit->setAccessibleName(m_ui->ComboBox1Label->text());
    kindEdit->setAccessibleDescription(m_ui->ComboBox1->accessibleDescription());
}

// The news goes where no control is and nothing is read: the top right
// corner, right of `info` and above the last list, away from every box and
// button a command fills or the user takes next. A window that scrolls shows
// it in the same corner of the part of the controls in view, `visible`.
QRect TForm1::newsPlace(const QRect &visible) const
{
    const QRect info = m_ui->info->geometry();
    const QRect lastList = m_ui->Memo7->geometry();
    QRect place(QPoint(info.right() + 1 + NewsGap, info.top()),
        QPoint(m_screenFit->laidOutSize().width() - 1 - NewsGap, lastList.top() - 1 - NewsGap));
    place.moveTopRight(QPoint(visible.right() - NewsGap, visible.top() + place.top()));
    return place & visible;
}

void TForm1::setupConnections()
{
    connect(m_ui->Button1, &QPushButton::clicked, this, [this] { RunHandler([this] { Button1Click(); }); });
    connect(m_ui->Button2, &QPushButton::clicked, this, [this] { RunHandler([this] { Button2Click(); }); });
    connect(m_ui->Button3, &QPushButton::clicked, this, [this] { RunHandler([this] { Button3Click(); }); });
    connect(&m_roundTrip, &TranslationRoundTrip::translationRead, this,
        [this](const QString &translation) { RunHandler([&] { receiveTranslation(translation); }); });
    connect(&m_roundTrip, &TranslationRoundTrip::failed, this, &ReportFailure);
}

// The buttons keep their captions while a batch goes on, and pressing Button2
// again starts a new batch as ever.
void TForm1::setupBatch()
{
    m_batch = new ReviewBatch(*m_ui->Memo6, *this);
    connect(m_batch, &ReviewBatch::progressed, this, &TForm1::showBatchProgress);
    connect(m_batch, &ReviewBatch::finished, this, &TForm1::endBatch);
}

// The pointer shows the lists still filling, and nothing else does: the window
// answers meanwhile, and whatever needs the whole lists waits for them. No
// paste or other edit takes a list beyond what could be loaded, nor Memo8 a
// character that a list could not hold; a paste is measured against the
// whole list, which it has filled first.
void TForm1::setupListLoading()
{
    m_listLoading = new ListLoading(this);
    for (QPlainTextEdit *editor : listEditors()) {
        new PasteBounds(*editor, PasteBounds::Checked::List, [this] { m_listLoading->finish(); });
        new EditBounds(*editor);
    }
    new PasteBounds(*m_ui->Memo8, PasteBounds::Checked::Characters);
    new EditBounds(*m_ui->Memo8, EditBounds::Checked::Characters);
    connect(m_listLoading, &ListLoading::whole, this, [this] {
        unsetCursor();
        emit listsBecameWhole();
    });
}

void TForm1::FormCreate()
{
    ProcessRandom().reseed();
    m_ui->ComboBox1->setCurrentIndex(0);
    LoadPhraseLists();
}

void TForm1::Button1Click()
{
    m_listLoading->finish();
    // The review replaces the box's text, so a batch still filling it ends.
    m_batch->stop();
    const std::u16string review = reviewFromControls();
    m_ui->Memo6->setPlainText(QString::fromStdU16String(review));
    m_announcer->announce(ReviewWrittenNews());
    if (m_ui->perevodcheck->isChecked())
        startTranslation();
}

// The translation, when switched on, starts once the batch is complete (endBatch).
void TForm1::Button2Click()
{
    m_batch->stop();
    m_listLoading->finish();
    const std::int32_t count = batchCount();
    // Taken first, so that the memory check counts it, and the check holds
    // for the whole batch: no review can be longer than the lists allow now.
    auto lists = std::make_shared<const ListSnapshot>(listEditors(), currentOptions());
    // Checked before the boxes are emptied, so that a refusal loses nothing.
    RefuseBatchBeyondMemory(count, lists->longestReview(), AvailableMemory());
    m_ui->Memo6->clear();
    m_ui->Memo8->clear();
    m_batch->start(count, [lists] { return lists->composeReview(); });
    if (m_batch->isRunning())
        m_batchProgressNews.start();
}

// The count typed in `num`. Text that is no number fails as it always has,
// after emptying both boxes.
std::int32_t TForm1::batchCount()
{
    try {
        return IntegerFromText(m_ui->num->text().toStdU16String());
    } catch (const Failure &) {
        m_ui->Memo6->clear();
        m_ui->Memo8->clear();
        throw;
    }
}

// The title is the one place of the fixed layout that can show progress
// without covering the reviews: Memo6's placeholder is hidden by the first
// line, and the window gets no new controls. A screen reader does not speak
// the title as it changes: every few seconds the progress is news as well.
void TForm1::showBatchProgress(int percent)
{
    setWindowTitle(QStringLiteral("%1 — %2%").arg(WindowCaption()).arg(percent));
    if (const std::optional<QString> news = m_batchProgressNews.progressed(percent))
        m_announcer->announce(*news);
}

// Only a complete batch is translated: one that was stopped or failed ends
// the command there.
void TForm1::endBatch(int composed, ReviewBatch::End end)
{
    setWindowTitle(WindowCaption());
    m_announcer->announce(
        end == ReviewBatch::End::Stopped ? ReviewsStoppedNews(composed) : ReviewsWrittenNews(composed));
    emit batchFinished(composed);
    if (end == ReviewBatch::End::Complete && m_ui->perevodcheck->isChecked())
        RunHandler([this] { startTranslation(); });
}

// A character of hundreds of parts would have Memo8 redraw it at every blink
// of the caret, for tens of milliseconds each time: such a translation is
// refused, as one too long for the box is.
void TForm1::receiveTranslation(const QString &translation)
{
    if (HoldsOverlongCharacter(translation.toStdU16String()))
        throw Failure("The translation has a character built of more than "
            + std::to_string(ListBounds::LongestCharacter) + " parts, such as a letter under many accents");
    AppendEntry(*m_ui->Memo8->document(), translation);
    m_announcer->announce(TranslationReceivedNews());
}

bool TForm1::batchRunning() const
{
    return m_batch->isRunning();
}

bool TForm1::roundTripRunning() const
{
    return m_roundTrip.isRunning();
}

void TForm1::LoadPhraseLists()
{
    EditorListSink sink(listEditors(), *m_listLoading);
    std::exception_ptr failure;
    try {
        ReadPhraseFilesInto(sink, *m_phraseFiles);
    } catch (...) {
        failure = std::current_exception();
    }
    m_phraseFiles.reset();
    // The lists read before a failure fill all the same.
    startListLoading();
    if (failure)
        std::rethrow_exception(failure);
}

void TForm1::startListLoading()
{
    m_listLoading->start();
    if (!m_listLoading->isWhole())
        setCursor(Qt::BusyCursor);
}

bool TForm1::listsWhole() const
{
    return m_listLoading->isWhole();
}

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
    m_roundTrip.start(m_ui->translate->text());
}

void TForm1::Button3Click()
{
    // What the save found or left besides (a copy of the earlier content)
    // goes with the news, so that the user learns where it is.
    const QStringList notes = SaveCsv(m_ui->fname->text(), WholeText(*m_ui->Memo8));
    m_announcer->announce(
        (QStringList {FileSavedNews(CsvFilePath(m_ui->fname->text()))} + notes).join(u'\n'));
}

} // namespace vardelle
