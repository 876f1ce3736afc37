/*
 * Helpers shared by the document screens. They locate and load a product's photo, blink a reminder
 * on the report designer button, and run the logo and report editing dialogs. They also provide
 * radio buttons choosing which customer column a lookup combo lists. For a photo, FotoDoProduto
 * calls ArquivoFotoDoProduto(codpro), which reads FOTPRO and the photo tag. It then calls the
 * three-argument overload, which restores the file from produtofoto when this workstation lacks
 * the note file for that tag, and then marks it. ColunasCliente clears the edit mask of a chosen
 * masked column, and RestauraMascaras puts all four masks back.
 */
#include "sales/shared/TelaDocumento.h"

#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/services/Session.h"
#include "products/register/ProdutoArquivos.h"
#include "sales/shared/ConfigVendas.h"

#include <QBoxLayout>
#include <QDir>
#include <QEvent>
#include <QFocusEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>

namespace zedmar::telas {

namespace {

// Resolved through ProgramHome before use; the note files named after each photo tag live here.
const QString kPastaFotos = QStringLiteral("c:\\Zedmar\\fotos\\");

/// A photo tag names a note file: only letters, digits, "_" and "-" make one.
bool etiquetaSegura(const QString& etiqueta)
{
    // Anchored at both ends, 1 to 80 characters. A tag with a dot, a slash or spaces, or an empty
    // one, fails, so no file path is built from it.
    static const QRegularExpression valida(QStringLiteral("^[A-Za-z0-9_-]{1,80}$"));
    return valida.match(etiqueta).hasMatch();
}

/// With a tag the workstation notes it holds that version; without one the product gets its
/// first tag, and the note follows at the next showing.
void marcaFotoLocal(int codpro, const QString& etiqueta)
{
    // A non-empty tag that fails the check writes nothing and leaves the product's tag as it is.
    if (!etiqueta.isEmpty()) {
        if (etiquetaSegura(etiqueta))
            TIniFile(ProgramHome::resolveForWrite(kPastaFotos + etiqueta + QStringLiteral(".txt")))
                .WriteString(QStringLiteral("FOTO"), QStringLiteral("CODIGO"), etiqueta);
        return;
    }
    // The new tag, made from the product code and the current time, is stored in ATUALIZAFOTOREDE.
    // No note is written now, so the next call finds none for that tag, fetches the photo again
    // and writes the note then.
    DM()->Connect->Execute(QStringLiteral("update produto set ATUALIZAFOTOREDE = :m where codpro = :c"),
                           {{QStringLiteral("m"), produto::EtiquetaFoto(codpro, Clock::now())}, {QStringLiteral("c"), codpro}});
}

struct Mascara {
    const char* coluna;
    const char* mascara;
};
// The edit masks RestauraMascaras reapplies to the customer fields; escolhe clears the one of a
// column when it is chosen.
const Mascara kMascaras[] = {
    {"CPFCLI", "999999999-99;0;"}, {"CNPCLI", "99.999.999/9999-99;0;"}, {"TELCLI", "(99)9999-9999;0;"}, {"CELCLI", "(99)99999-9999;0;"}};

} // namespace

QPixmap FotoPadrao()
{
    QPixmap imagem;
    // A missing placeholder file leaves a null pixmap.
    imagem.load(ProgramHome::resolve(QLatin1String(produto::Placeholder)));
    return imagem;
}

QString ArquivoFotoDoProduto(int codpro, const QString& fotpro, const QString& etiqueta)
{
    // A FOTPRO of three characters or fewer counts as no photo.
    if (codpro <= 0 || fotpro.size() <= 3)
        return {};
    // The photo is the product's own file of the photo folder: FOTPRO only tells its extension,
    // so a stored path elsewhere is neither read nor written.
    const QString destino = produto::DestinoRestauracao(codpro, fotpro);
    // A note for this tag means the workstation already holds that version, so the database is not
    // read.
    const bool marcada = etiquetaSegura(etiqueta) && QFileInfo::exists(ProgramHome::resolve(kPastaFotos + etiqueta + QStringLiteral(".txt")));
    if (!destino.isEmpty() && !marcada) {
        // This workstation lacks the current version: it is brought from the database.
        try {
            TADOQuery foto(nullptr, DM()->Connect);
            foto.SQL.Add(QStringLiteral("select FOTO from produtofoto where CODPRO = :c order by codpro limit 1"));
            foto.ParamByName(QStringLiteral("c")).setValue(codpro);
            foto.Open();
            if (!foto.Eof() && !foto.Fields(0)->IsNull()) {
                const QString arquivo = ProgramHome::resolveForWrite(destino);
                QDir().mkpath(QFileInfo(arquivo).path());
                QSaveFile f(arquivo);
                // QSaveFile replaces the target only on a successful commit, so a failed write
                // keeps the earlier file. The note is written only after the commit succeeds.
                if (f.open(QIODevice::WriteOnly) && f.write(foto.Fields(0)->AsBytes()) >= 0 && f.commit())
                    marcaFotoLocal(codpro, etiqueta);
            }
        } catch (const EAbort&) {
            // EAbort is rethrown so an abort still cancels the caller; any other std::exception is
            // swallowed below.
            throw;
        } catch (const std::exception&) {
            // A photo that cannot be brought out of the database leaves the file as it is.
        }
    }
    // The path is returned whether or not anything was written; FotoDoProduto checks the file
    // itself.
    return ProgramHome::resolve(produto::CaminhoFoto(codpro, produto::ExtensaoFoto(fotpro)));
}

QString ArquivoFotoDoProduto(int codpro)
{
    if (codpro <= 0)
        return {};
    TADOQuery prod(nullptr, DM()->Connect);
    prod.SQL.Add(QStringLiteral("select FOTPRO, ATUALIZAFOTOREDE from produto where codpro = :c"));
    prod.ParamByName(QStringLiteral("c")).setValue(codpro);
    prod.Open();
    if (prod.Eof())
        return {};
    // Fields by position: 0 is FOTPRO and 1 is ATUALIZAFOTOREDE, both trimmed.
    return ArquivoFotoDoProduto(codpro, prod.Fields(0)->AsString().trimmed(), prod.Fields(1)->AsString().trimmed());
}

QPixmap FotoDoProduto(int codpro)
{
    if (codpro <= 0)
        return {};
    const QString arquivo = ArquivoFotoDoProduto(codpro);
    const QFileInfo info(arquivo);
    QPixmap imagem;
    // Falls back to the placeholder for an empty path, a missing file or a non-file, a file of
    // LimiteFotoTela bytes or more, or an image that fails to load.
    if (arquivo.isEmpty() || !info.isFile() || info.size() >= produto::LimiteFotoTela || !imagem.load(arquivo))
        return FotoPadrao();
    return imagem;
}

// ---------------------------------------------------------------- report designer button

LembreteRelatorio::LembreteRelatorio(QPushButton* botao) : QObject(botao), botao_(botao), timer_(new QTimer(this))
{
    // Each 700 ms tick flips visibility, so one blink cycle takes 1.4 s.
    timer_->setInterval(700);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (botao_)
            botao_->setVisible(!botao_->isVisible());
    });
    botao->installEventFilter(this);
    // Blinks only while the ALERTA counter is below 3. Empty or non-numeric text converts to 0, so
    // that also blinks.
    if (ConfigTexto(QStringLiteral("ALERTA")).trimmed().toInt() < 3)
        timer_->start();
}

bool LembreteRelatorio::Piscando() const { return timer_->isActive(); }

bool LembreteRelatorio::eventFilter(QObject* watched, QEvent* event)
{
    // Acts on the first hover while blinking; once the timer stops, later hovers do nothing.
    if (watched == botao_ && (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) && timer_->isActive()) {
        timer_->stop();
        // The timer may have stopped in the hidden phase, so the button is shown explicitly.
        botao_->setVisible(true);
        guarded([] {
            const bool vazio = ConfigTexto(QStringLiteral("ALERTA")).trimmed().isEmpty();
            // An empty ALERTA is set to 0; otherwise it rises by one. After three such hovers on
            // separate showings, a new reminder no longer blinks.
            DM()->Connect->Execute(vazio ? QStringLiteral("UPDATE config SET alerta=0") : QStringLiteral("UPDATE config SET alerta=alerta+1"));
            // The config query is refreshed only when it is open.
            if (DM()->QuConfig->Active())
                DM()->QuConfig->Refresh();
        });
    }
    return QObject::eventFilter(watched, event);
}

bool TrocaLogo(const QString& chaveLogo)
{
    const QString aviso = QStringLiteral("Aviso");
    const QString sec = QStringLiteral("CONFIGURACOES");
    TIniFile conf(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\config.ini")));
    // With a logo set, removal is offered first. Declining falls through to the offer of a new
    // logo.
    if (!conf.ReadString(sec, chaveLogo).isEmpty()
        && MessageBox(QStringLiteral("Gostaria de remover a Logo Marca ?"), aviso, mb::YesNo) == MsgResult::Yes) {
        conf.WriteString(sec, chaveLogo, QString());
        ShowMessage(QStringLiteral("Operação efetuada com sucesso."));
        return true;
    }
    if (MessageBox(QStringLiteral("Gostaria de adicionar sua logo marca agora ?"), aviso, mb::YesNo) == MsgResult::Yes) {
        const auto logo = OpenFileDialog(QStringLiteral("Selecione a Logo"),
                                         QStringLiteral("Arquivos JPG (*.jpg);;Arquivos JPEG (*.jpeg);;Arquivos BMP (*.bmp);;Arquivos GIF (*.gif);;Todos os Arquivos (*.*)"),
                                         ProgramHome::resolve(QStringLiteral("c:\\Zedmar")));
        // A cancelled file dialog returns false, so EditaRelatorio goes on to offer report
        // editing.
        if (logo) {
            conf.WriteString(sec, chaveLogo, *logo);
            ShowMessage(QStringLiteral("Operação efetuada com sucesso."));
            return true;
        }
    }
    return false;
}

void EditaRelatorio(const QString& chaveLogo, const QString& modelo, const QString& modeloCupom)
{
    // A logo change ends the action; report editing is offered only when no logo changed.
    if (TrocaLogo(chaveLogo))
        return;
    const QString aviso = QStringLiteral("Aviso");
    if (MessageBox(QStringLiteral("Gostaria de personalizar este relatório agora ?"), aviso, mb::YesNo) != MsgResult::Yes)
        return;
    // Only user 1 may edit reports.
    if (Session::current().user() != 1) {
        ShowMessage(QStringLiteral("Somente o Administrador tem acesso a este recurso."));
        return;
    }
    const bool cupom = MessageBox(QStringLiteral("Gostaria de personalizar o relatório de Cupom ?"), aviso, mb::YesNo) == MsgResult::Yes;
    ShowMessage(QStringLiteral("Após as alterações é necessário \"Salvar\" o relatório para que obtenha êxito, em caso de erro é possível adquirir os "
                               "relatórios padrões do sistema que encontram-se dentro da pasta \\Zedmar\\Relatorios arquivo Relatorios.zip"));
    FormCatalog::instance().editReport(cupom ? modeloCupom : modelo);
}

// ---------------------------------------------------------------- customer columns

ColunasCliente::ColunasCliente(QWidget* parent, QBoxLayout* layout, TDBLookupComboBox* lookup) : QObject(parent), lookup_(lookup)
{
    struct Opcao {
        const char* nome;
        const char* legenda;
        const char* coluna;
    };
    // "&" marks each caption's mnemonic letter. The coluna property is what escolhe, opcao and
    // eventFilter compare with the lookup's ListField.
    static const Opcao opcoes[] = {{"RbNome", "&Nome", "NOMCLI"}, {"RbRazao", "&Razão", "RAZCLI"}, {"RbCPF", "C&PF", "CPFCLI"},
                                   {"RbCNPJ", "CNP&J", "CNPCLI"}, {"RbTel", "&Tel.", "TELCLI"},   {"RbCel", "Ce&l.", "CELCLI"}};
    for (const Opcao& o : opcoes) {
        auto* r = new QRadioButton(QString::fromUtf8(o.legenda), parent);
        r->setObjectName(QLatin1String(o.nome));
        r->setProperty("coluna", QLatin1String(o.coluna));
        // Clicking a button without focus leaves focus on the lookup, so no FocusOut resets the
        // column to NOMCLI.
        r->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(r);
        opcoes_ << r;
        bind(r, &QRadioButton::clicked, this, [this, r] { escolhe(r); });
    }
    // Nome starts checked, matching the NOMCLI column that FocusOut restores.
    opcoes_.first()->setChecked(true);
    lookup_->installEventFilter(this);
}

QRadioButton* ColunasCliente::opcao(const QString& coluna) const
{
    // Returns nullptr for a column no button carries.
    for (QRadioButton* r : opcoes_)
        if (r->property("coluna").toString() == coluna)
            return r;
    return nullptr;
}

QString ColunasCliente::coluna() const { return lookup_->ListField(); }

void ColunasCliente::escolhe(QRadioButton* r)
{
    const QString coluna = r->property("coluna").toString();
    // Only the four masked columns have their customer field's edit mask cleared.
    for (const Mascara& m : kMascaras)
        if (coluna == QLatin1String(m.coluna))
            if (TField* f = DM()->QuCliente->FindField(coluna))
                f->setEditMask(QString());
    lookup_->setFocus();
    // The list is rebuilt only when the column actually changes.
    if (lookup_->ListField() != coluna) {
        lookup_->setListField(coluna);
        lookup_->RefreshList();
    }
}

bool ColunasCliente::eventFilter(QObject* watched, QEvent* event)
{
    // A window being closed or taken down moves no column.
    if (watched != lookup_ || !lookup_->isVisible())
        return QObject::eventFilter(watched, event);
    // On focus in, the checked button's column is reapplied if the lookup lists another.
    if (event->type() == QEvent::FocusIn) {
        for (QRadioButton* r : opcoes_)
            if (r->isChecked() && lookup_->ListField() != r->property("coluna").toString()) {
                lookup_->setListField(r->property("coluna").toString());
                lookup_->RefreshList();
            }
    } else if (event->type() == QEvent::FocusOut
               && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        if (lookup_->ListField() != QLatin1String("NOMCLI")) {
            lookup_->setListField(QStringLiteral("NOMCLI"));
            lookup_->RefreshList();
        }
        opcoes_.first()->setChecked(true);
    }
    return QObject::eventFilter(watched, event);
}

void ColunasCliente::RestauraMascaras()
{
    TDM* dm = DM();
    // Without the data module there is nothing to restore.
    if (!dm)
        return;
    for (const Mascara& m : kMascaras)
        if (TField* f = dm->QuCliente->FindField(QLatin1String(m.coluna)))
            f->setEditMask(QLatin1String(m.mascara));
}

} // namespace zedmar::telas
