// What every register shares, as a user meets it: one F8 and one Enter delete one record (also
// when the confirmation took the window's activation, as a real message box does), a repeated
// value is refused before anything is written, Esc then cancels without a word, and closing
// the window keeps no repeated row; the counter never runs past its total while inserting.

#include "RegistersFixture.h"
#include "../app/Printers.h"

#include "platform/data/DataSource.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBNavigator.h"
#include "registers/UBanco.h"
#include "registers/UCEST.h"
#include "registers/UCOF.h"
#include "registers/UCidade.h"
#include "registers/UFluxoVenda.h"
#include "registers/UFornecedor.h"
#include "registers/UFuncionario.h"
#include "registers/UModeloNFE.h"
#include "registers/UNCM.h"
#include "registers/UPlano.h"
#include "registers/URota.h"
#include "registers/USecao.h"
#include "registers/USituacao.h"
#include "registers/UTransportadora.h"
#include "registers/UUnidade.h"
#include "registers/UVendedor.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <functional>

using namespace zedmar;
using namespace zedmar::test;

namespace {

// One register as the shared tests drive it: how to open its form, which shared query and table
// back it, the key column, the three test rows and the control that holds focus. respostas lists
// the answers one deletion needs; for example, fornecedores needs two OK answers and CFOP needs
// one Yes.
struct Registro {
    const char* nome;
    std::function<TForm*()> cria;
    const char* consulta; ///< the shared query of the data module
    const char* tabela;
    const char* chave;
    const char* linhas;         ///< three rows with the keys 9001, 9002 and 9003
    const char* foco;           ///< where the user's keys come from
    QList<MsgResult> respostas; ///< the confirmations of one deletion
};

// Each call yields a factory that builds a fresh form of type F with no parent.
template <typename F>
std::function<TForm*()> cria()
{
    return [] { return new F(nullptr); };
}

// Built once and kept in a static, so the indexes used by the later tests stay fixed: 0 is
// cidades, 12 fornecedores, 14 transportadoras, 15 funcionários.
const QList<Registro>& registros()
{
    const MsgResult ok = MsgResult::OK;
    const MsgResult sim = MsgResult::Yes;
    static const QList<Registro> list = {
        {"cidades", cria<TFrmCidade>(), "QuCidade", "cidade", "CODCID", "(9001, 'Tres A', 'PR'), (9002, 'Tres B', 'PR'), (9003, 'Tres C', 'PR')", "DBEdit2", {ok}},
        {"unidades", cria<TFrmUnidade>(), "QuUnidade", "unidade", "CODUNI", "(9001, 'TRA'), (9002, 'TRB'), (9003, 'TRC')", "DBEdit2", {ok}},
        {"situações da O.S.", cria<TFrmOSSituacao>(), "QuOSSituacao", "ossituacao", "CODSIT", "(9001, 'Tres A'), (9002, 'Tres B'), (9003, 'Tres C')", "DBEdit2", {ok}},
        {"situações do orçamento", cria<TFrmORCSituacao>(), "QuOrcSituacao", "orcsituacao", "CODSIT", "(9001, 'Tres A'), (9002, 'Tres B'), (9003, 'Tres C')", "DBEdit2", {ok}},
        {"agendamento", cria<TFrmControleSalaTipo>(), "QuControleSalaTipo", "controlesalatipo", "CODTIP", "(9001, 'Tres A'), (9002, 'Tres B'), (9003, 'Tres C')", "DBEdit2", {ok}},
        {"CFOP", cria<TFrmCOF>(), "QuCOF", "cof", "CODCOF", "(9001, 9901, 'Tres A'), (9002, 9902, 'Tres B'), (9003, 9903, 'Tres C')", "DBEdit2", {sim}},
        {"modelos de NF", cria<TFrmModeloNFE>(), "QuModeloNFE", "modelonfe", "CODMOD", "(9001, '91', 'Tres A'), (9002, '92', 'Tres B'), (9003, '93', 'Tres C')", "DBEdit2", {ok}},
        {"intermediadores", cria<TFrmIntermediador>(), "QuIntermediador", "intermediador", "CODINT", "(9001, 'Tres A'), (9002, 'Tres B'), (9003, 'Tres C')", "DBEdit2", {ok}},
        {"bancos", cria<TFrmBanco>(), "QuBanco", "banco", "CODBAN", "(9001, 'Tres A'), (9002, 'Tres B'), (9003, 'Tres C')", "DBEdit2", {ok}},
        {"CEST", cria<TFrmCEST>(), "QuCEST", "cest", "CODCES", "(9001, '9900001', 'Tres A'), (9002, '9900002', 'Tres B'), (9003, '9900003', 'Tres C')", "DBEdit2", {ok}},
        {"plano de contas", cria<TFrmPlano>(), "QuPlano", "plano", "CODPLA", "(9001, 'Pagamento', 'Tres A'), (9002, 'Pagamento', 'Tres B'), (9003, 'Pagamento', 'Tres C')", "DBEdit3", {ok}},
        {"NCM", cria<TFrmNCM>(), "QuNCM", "ncm", "CODNCM", "(9001, '99990001', 'Tres A'), (9002, '99990002', 'Tres B'), (9003, '99990003', 'Tres C')", "DBEdit2", {ok}},
        {"fornecedores", cria<TFrmFornecedor>(), "QuFornecedor", "fornecedor", "CODFOR", "(9001, 'Tres A', 'Tres A'), (9002, 'Tres B', 'Tres B'), (9003, 'Tres C', 'Tres C')", "DBEdit2", {ok, ok}},
        {"vendedores", cria<TFrmVendedor>(), "QuVendedor", "vendedor", "CODVEN", "(9001, 'Tres A'), (9002, 'Tres B'), (9003, 'Tres C')", "DBEdit2", {ok}},
        {"transportadoras", cria<TFrmTransportadora>(), "QuTransportadora", "transportadora", "CODTRA", "(9001, 'Tres A'), (9002, 'Tres B'), (9003, 'Tres C')", "DBEdit2", {ok}},
        {"funcionários", cria<TFrmFuncionario>(), "QuFuncionario", "funcionario", "CODFUN", "(9001, 'Tres A'), (9002, 'Tres B'), (9003, 'Tres C')", "DBEditNOMFUN", {ok}},
        {"rotas", cria<TFrmRota>(), "QuRota", "rota", "CODROT", "(9001, 'Tres A'), (9002, 'Tres B'), (9003, 'Tres C')", "DBEdit2", {sim}},
        {"seções", cria<TFrmSecao>(), "QuSecao", "secao", "CODSEC", "(9001, 'Tres A'), (9002, 'Tres B'), (9003, 'Tres C')", "DBEdit2", {ok}},
    };
    return list;
}

/// The columns each register's three rows fill.
QString colunas(const QString& tabela)
{
    // Keyed by table name; an unknown table gets an empty string from value().
    static const QHash<QString, QString> list = {
        {QStringLiteral("cidade"), QStringLiteral("CODCID, NOMCID, UFCID")},
        {QStringLiteral("unidade"), QStringLiteral("CODUNI, DESUNI")},
        {QStringLiteral("ossituacao"), QStringLiteral("CODSIT, DESSIT")},
        {QStringLiteral("orcsituacao"), QStringLiteral("CODSIT, DESSIT")},
        {QStringLiteral("controlesalatipo"), QStringLiteral("CODTIP, DESTIP")},
        {QStringLiteral("cof"), QStringLiteral("CODCOF, COFCOF, DESCOF")},
        {QStringLiteral("modelonfe"), QStringLiteral("CODMOD, CODIGO, DESCRICAO")},
        {QStringLiteral("intermediador"), QStringLiteral("CODINT, NOME")},
        {QStringLiteral("banco"), QStringLiteral("CODBAN, NOMBAN")},
        {QStringLiteral("cest"), QStringLiteral("CODCES, CEST, DESCRICAO")},
        {QStringLiteral("plano"), QStringLiteral("CODPLA, TIPPLA, DESPLA")},
        {QStringLiteral("ncm"), QStringLiteral("CODNCM, CODIGO, DESCRICAO")},
        {QStringLiteral("fornecedor"), QStringLiteral("CODFOR, RAZFOR, FANFOR")},
        {QStringLiteral("vendedor"), QStringLiteral("CODVEN, NOMVEN")},
        {QStringLiteral("transportadora"), QStringLiteral("CODTRA, NOMTRA")},
        {QStringLiteral("funcionario"), QStringLiteral("CODFUN, NOMFUN")},
        {QStringLiteral("rota"), QStringLiteral("CODROT, DESROT")},
        {QStringLiteral("secao"), QStringLiteral("CODSEC, DESSEC")},
    };
    return list.value(tabela);
}

// Every test in this fixture works only on rows whose keys lie in 9001–9100, and TearDown deletes
// that range from every register's table.
class Registros : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        // Sets these flag columns to 'S' for every user row, so the registers that read them
        // behave the same in every test.
        exec(QStringLiteral("update usuario set FORNECEDOR2 = 'S', FORNECEDOR3 = 'S', VENDEDOR2 = 'S', "
                            "TRANSPORTADORA2 = 'S', FUNCIONARIO2 = 'S', BANCO2 = 'S'"));
        // Refresh makes the data module's user row see the update just written.
        DM()->QuUsuario->Refresh();
    }

    // The forms go first, through the base TearDown, and then the rows, so no open form still
    // holds a test record while it is deleted.
    void TearDown() override
    {
        RegisterTest::TearDown();
        for (const Registro& r : registros())
            exec(QStringLiteral("delete from %1 where %2 between 9001 and 9100")
                     .arg(QLatin1String(r.tabela), QLatin1String(r.chave)));
    }

    TForm* abre(const Registro& r)
    {
        // Deleting before inserting makes the three rows 9001–9003 new each time, whatever an
        // earlier case left behind.
        exec(QStringLiteral("delete from %1 where %2 between 9001 and 9100").arg(QLatin1String(r.tabela), QLatin1String(r.chave)));
        exec(QStringLiteral("insert into %1 (%2) values %3")
                 .arg(QLatin1String(r.tabela), colunas(QLatin1String(r.tabela)), QLatin1String(r.linhas)));
        // Restores the query's design SQL in case another window left it filtered, then reopens it
        // so the new rows are loaded before the form is created.
        DM()->RestoreDesignSQL(QLatin1String(r.consulta));
        DM()->Query(QLatin1String(r.consulta))->Close();
        DM()->Query(QLatin1String(r.consulta))->Open();
        TForm* form = r.cria();
        activate(form);
        return form;
    }

    // Lists the test keys still present, for example "9001,9003". When none is left, group_concat
    // yields null and scalar returns "<null>".
    QString restantes(const Registro& r)
    {
        return scalar(QStringLiteral("select group_concat(%2 order by %2) from %1 where %2 between 9001 and 9003")
                          .arg(QLatin1String(r.tabela), QLatin1String(r.chave)));
    }
};

// For each register: delete 9002 with F8 from the focus control, then 9003 with the navigator's
// delete button. After both, only 9001 may remain.
TEST_F(Registros, OneF8AndOneEnterDeleteOneRecordInEveryRegister)
{
    for (const Registro& r : registros()) {
        SCOPED_TRACE(r.nome);
        TForm* form = abre(r);
        TADOQuery* q = DM()->Query(QLatin1String(r.consulta));
        // Makes 9002 the current record of the shared query, so F8 acts on the middle row.
        ASSERT_TRUE(q->Locate(QLatin1String(r.chave), 9002));
        auto* foco = form->findChild<QWidget*>(QLatin1String(r.foco));
        ASSERT_NE(foco, nullptr);
        foco->setFocus();
        QCoreApplication::processEvents();
        // Clears earlier prompts so shown() counts only this deletion's boxes.
        dialogs.clear();
        // Every box takes the activation; the user answers each question once, and a second
        // question (the next record's) would find an answer too.
        for (int i = 0; i < r.respostas.size(); ++i)
            dialogs.whileShowing([](const ScriptedDialogs::Shown&) { QApplication::setActiveWindow(nullptr); });
        // The answers are queued twice. If the form asked again after the first deletion, that
        // question would be answered as well and the row count below would show it.
        for (MsgResult a : r.respostas)
            dialogs.answer(a);
        for (MsgResult a : r.respostas)
            dialogs.answer(a);
        QTest::keyClick(foco, Qt::Key_F8);
        QCoreApplication::processEvents();
        // Exactly as many boxes as answers in respostas; the joined messages appear if the count
        // differs.
        EXPECT_EQ(dialogs.shown().size(), r.respostas.size()) << dialogs.messages().join(u'|').toStdString();
        EXPECT_EQ(restantes(r), QStringLiteral("9001,9003"));
        // The hooks above left no active window, so the form is activated again before the
        // navigator part.
        activate(form);

        // The navigator's "Excluir" asks once as well.
        if (auto* nav = form->findChild<TDBNavigator*>(QStringLiteral("cxDBNavigator1"))) {
            // Only forms that have cxDBNavigator1 run this part. It deletes 9003, leaving 9001
            // alone.
            ASSERT_TRUE(q->Locate(QLatin1String(r.chave), 9003));
            dialogs.clear();
            for (MsgResult a : r.respostas)
                dialogs.answer(a);
            for (MsgResult a : r.respostas)
                dialogs.answer(a);
            nav->BtnClick(TDBNavigator::nbDelete);
            QCoreApplication::processEvents();
            EXPECT_EQ(dialogs.shown().size(), r.respostas.size()) << dialogs.messages().join(u'|').toStdString();
            EXPECT_EQ(restantes(r), QStringLiteral("9001"));
        }
        // Deleting the form directly and handling its events keeps forms from piling up across the
        // loop.
        delete form;
        QCoreApplication::processEvents();
    }
}

// A case of a value that must not repeat, pointing into registros() through registro.
struct Duplicado {
    const char* nome;
    int registro;                                      ///< index into registros()
    QList<std::pair<const char*, const char*>> digita; ///< edit and text, in order
    const char* mensagem;
    const char* foco;   ///< the field that gets the focus back
    const char* onde;   ///< the rows the value would repeat
    const char* fechar; ///< the close button
};

// For each case: type a value that repeats a seeded row, F6 must show one message and write
// nothing, Esc must cancel quietly, and closing the window after typing again must still leave
// only the seeded row.
TEST_F(Registros, RepeatedValuesAreRefusedBeforeSavingEscCancelsAndClosingKeepsNone)
{
    const QList<Duplicado> casos = {
        {"cidade", 0, {{"DBEdit2", "Tres A"}, {"DBComboBox1", "PR"}}, "Nome já existente!", "DBEdit2", "nomcid = 'Tres A'", "cxButton5"},
        {"unidade", 1, {{"DBEdit2", "TRA"}}, "Descrição já existente!", "DBEdit2", "desuni = 'TRA'", "cxButton5"},
        {"situação da O.S.", 2, {{"DBEdit2", "Tres A"}}, "Descrição já existente!", "DBEdit2", "dessit = 'Tres A'", "cxButton5"},
        {"situação do orçamento", 3, {{"DBEdit2", "Tres A"}}, "Descrição já existente!", "DBEdit2", "dessit = 'Tres A'", "cxButton5"},
        {"agendamento", 4, {{"DBEdit2", "Tres A"}}, "Descrição já existente!", "DBEdit2", "destip = 'Tres A'", "cxButton5"},
        {"fornecedor", 12, {{"DBEdit2", "Outro"}, {"DBEdit3", "Outro"}, {"DBEdit15", "11222333000181"}}, "CNPJ já existente!", "DBEdit15", "cnpfor = '11222333000181'", "cxButton5"},
        {"transportadora", 14, {{"DBEdit2", "Tres A"}}, "Nome já existente!", "DBEdit2", "nomtra = 'Tres A'", "cxButton9"},
        {"funcionário", 15, {{"DBEditNOMFUN", "Tres A"}}, "Nome já existente!", "DBEditNOMFUN", "nomfun = 'Tres A'", "cxButton5"},
    };
    exec(QStringLiteral("update fornecedor set cnpfor = null where cnpfor = '11222333000181'"));
    for (const Duplicado& c : casos) {
        SCOPED_TRACE(c.nome);
        const Registro& r = registros().at(c.registro);
        TForm* form = abre(r);
        // Set after abre, because abre deletes and reinserts the rows without a CNPJ.
        if (QLatin1String(r.tabela) == QLatin1String("fornecedor"))
            exec(QStringLiteral("update fornecedor set cnpfor = '11222333000181' where codfor = 9001"));
        TADOQuery* q = DM()->Query(QLatin1String(r.consulta));
        // Counts the rows that already hold the value. It must stay "1", the seeded row only,
        // through both the refused save and the close.
        const QString conta = QStringLiteral("select count(*) from %1 where %2").arg(QLatin1String(r.tabela), QLatin1String(c.onde));
        // F5 starts an insert, then each named field gets its text in order. ASSERT_NE in this
        // lambda leaves only the lambda.
        auto digita = [&] {
            press(form, Qt::Key_F5);
            for (const auto& [nome, texto] : c.digita) {
                QWidget* w = form->findChild<QWidget*>(QLatin1String(nome));
                ASSERT_NE(w, nullptr) << nome;
                // An editable combo box takes keys through its line edit, so the text goes there;
                // for example, cidade's "PR" in DBComboBox1.
                if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit())
                    w = combo->lineEdit();
                typeInto(w, QString::fromUtf8(texto));
            }
        };
        dialogs.clear();
        digita();
        // The counter counts the record being typed.
        if (auto* frame = form->findChild<QGroupBox*>(QStringLiteral("GroupBox5"))) {
            // The record being typed counts as the last one. For example, with 3 rows in the query
            // the title must read "Registro 4 de 4".
            EXPECT_EQ(frame->title(), QStringLiteral("Registro %1 de %1").arg(q->RecordCount() + 1));
        }
        // F6 saves. The check must refuse it with the case's message, keep the record in insert
        // state and put the focus back on the field named by foco.
        press(form, Qt::Key_F6);
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(scalar(conta), QStringLiteral("1"));
        EXPECT_EQ(q->State(), dsInsert);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(c.foco));

        dialogs.clear();
        // Esc must cancel the insert without any message and return the query to browse state.
        press(form, Qt::Key_Escape);
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
        EXPECT_EQ(q->State(), dsBrowse);

        // Typed again and the window closed: nothing repeated stays.
        digita();
        auto* fechar = form->findChild<QAbstractButton*>(QLatin1String(c.fechar));
        ASSERT_NE(fechar, nullptr);
        fechar->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(scalar(conta), QStringLiteral("1"));
        // The close button must have removed the form; if it did not, the form is deleted here so
        // the next case starts with no form open.
        EXPECT_FALSE(TForm::exists(form));
        if (TForm::exists(form))
            delete form;
        QCoreApplication::processEvents();
    }
}

// For supplier, seller, carrier and employee, the state box beside the city follows the record's
// own city, even when the shared city list no longer holds that city.
TEST_F(Registros, TheStateOfTheRecordsCityShowsBesideItWhateverTheCityListHolds)
{
    struct Caso {
        int registro;       ///< index into registros()
        const char* coluna; ///< the record's city column
        const char* uf;     ///< the box beside the city
    };
    // City 9050 lies inside the test range, so TearDown would also remove it. It is removed here
    // anyway, after the rows that point to it are cleared.
    exec(QStringLiteral("delete from cidade where codcid = 9050"));
    exec(QStringLiteral("insert into cidade (CODCID, NOMCID, UFCID) values (9050, 'Blumenau', 'SC')"));
    for (const Caso& c : {Caso{12, "CIDFOR", "DBComboBox1"}, Caso{13, "CODCID", "DBComboBox1"},
                          Caso{14, "CODCID", "ComboBoxUF"}, Caso{15, "CODCID", "DBLookupComboBox2"}}) {
        const Registro& r = registros().at(c.registro);
        SCOPED_TRACE(r.nome);
        TForm* form = abre(r);
        // Gives record 9002 the city 9050 ('SC'); record 9001 keeps no city. Requery makes the
        // open query see the change.
        exec(QStringLiteral("update %1 set %2 = 9050 where %3 = 9002")
                 .arg(QLatin1String(r.tabela), QLatin1String(c.coluna), QLatin1String(r.chave)));
        TADOQuery* q = DM()->Query(QLatin1String(r.consulta));
        q->Requery();
        // Another window left the shared city list filtered to other cities.
        TADOQuery* cidades = DM()->QuCidade;
        // The shared city list is reduced to names starting with Z, so city 9050 ('Blumenau') is
        // not in it when the box is checked.
        cidades->Close();
        cidades->SQL.Clear();
        cidades->SQL.Add(QStringLiteral("select * from cidade where nomcid like 'Z%'"));
        cidades->Open();
        auto* uf = form->findChild<QComboBox*>(QLatin1String(c.uf));
        ASSERT_NE(uf, nullptr);
        ASSERT_TRUE(q->Locate(QLatin1String(r.chave), 9002));
        // Moving to 9002 must show "SC" even though the list lacks the city, and moving to 9001,
        // which has no city, must show an empty box.
        EXPECT_EQ(uf->currentText(), QStringLiteral("SC"));
        ASSERT_TRUE(q->Locate(QLatin1String(r.chave), 9001));
        EXPECT_EQ(uf->currentText(), QString());
        delete form;
        QCoreApplication::processEvents();
        // Puts the shared city query back to its design SQL so the next case and later tests start
        // from the full list.
        DM()->RestoreDesignSQL(QStringLiteral("QuCidade"));
        cidades->Close();
        cidades->Open();
    }
    // The city columns that point to 9050 are cleared before the city itself is deleted, so no row
    // is left pointing to a missing city.
    exec(QStringLiteral("update fornecedor set cidfor = null where cidfor = 9050"));
    for (const char* t : {"vendedor", "transportadora", "funcionario"})
        exec(QStringLiteral("update %1 set codcid = null where codcid = 9050").arg(QLatin1String(t)));
    exec(QStringLiteral("delete from cidade where codcid = 9050"));
}

TEST_F(Registros, WhatIsBeingTypedSurvivesAnotherWindowTakingTheFocus)
{
    // Registers whose list is given back when another window is activated: a record being
    // typed stays, the list comes back once it is saved and the window is left again.
    struct Caso {
        int registro;
        const char* campo;
        const char* texto;
    };
    // A plain top-level widget acts as the other window that takes the activation.
    QWidget outra;
    outra.resize(200, 100);
    for (const Caso& c : {Caso{0, "DBEdit2", "Quatro"}, Caso{2, "DBEdit2", "Quatro"}, Caso{8, "DBEdit2", "Quatro"},
                          Caso{12, "DBEdit2", "Quatro"}, Caso{13, "DBEdit2", "Quatro"}}) {
        const Registro& r = registros().at(c.registro);
        SCOPED_TRACE(r.nome);
        TForm* form = abre(r);
        TADOQuery* q = DM()->Query(QLatin1String(r.consulta));
        auto* campo = form->findChild<QLineEdit*>(QLatin1String(c.campo));
        ASSERT_NE(campo, nullptr);
        campo->setFocus();
        press(form, Qt::Key_F5);
        typeInto(campo, QLatin1String(c.texto));
        // Activation goes to the other window and then back. The insert must still be pending and
        // the typed text still in the field.
        activate(&outra);
        activate(form);
        EXPECT_EQ(q->State(), dsInsert);
        EXPECT_EQ(campo->text(), QLatin1String(c.texto));
        delete form;
        QCoreApplication::processEvents();
        // If deleting the form left the shared query still inserting, Cancel returns it to browse
        // state before the next case opens.
        if (q->State() != dsBrowse)
            q->Cancel();
    }
}

} // namespace

namespace {

/// The named controls of `page` that show and hold no named control of their own, each with the
/// part of it in sight (clipped by the areas that scroll it), in `form`'s coordinates.
QList<QPair<QWidget*, QRect>> controles(QWidget* form, QWidget* page)
{
    QList<QPair<QWidget*, QRect>> list;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // Skips unnamed widgets, Qt's internal "qt_" ones and those hidden relative to the form.
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) || !w->isVisibleTo(form))
            continue;
        // findChildren searches all descendants, so a widget counts only when nothing below it has
        // a name of its own. Container frames are therefore not compared with the controls they
        // hold.
        bool folha = true;
        for (QWidget* c : w->findChildren<QWidget*>())
            if (!c->objectName().isEmpty() && !c->objectName().startsWith(QLatin1String("qt_")))
                folha = false;
        if (!folha)
            continue;
        QRect emVista(w->mapTo(form, QPoint(0, 0)), w->size());
        // Intersects with each ancestor's rectangle up to the form. For example, an edit at y
        // 500–520 inside a scroll viewport that ends at y 400 becomes empty here and is not
        // compared.
        for (QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
            emVista &= QRect(p->mapTo(form, QPoint(0, 0)), p->size());
        if (!emVista.isEmpty())
            list.append({w, emVista});
    }
    return list;
}

// Each register at 1366×768, every page shown in turn: no control in sight lies over another
// (what a scrolling area hides is not in sight), none is squeezed to nothing, and the pictures
// are kept for a look.
TEST_F(Registros, EveryPageFitsAt1366x768WithNoControlOverAnother)
{
    // Folder where the page pictures are saved, taken from the environment.
    const QString dir = qEnvironmentVariable("ZEDMAR_TEST_WORK");
    for (const Registro& r : registros()) {
        SCOPED_TRACE(r.nome);
        TForm* form = abre(r);
        // The window is set to normal state before the resize to 1366×768, so that size is what
        // the checks measure.
        form->setWindowState(wsNormal);
        form->resize(1366, 768);
        QCoreApplication::processEvents();
        auto* paginas = form->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        // Forms without PageControl1 are checked as a single page, the form itself.
        const int total = paginas ? paginas->count() : 1;
        for (int i = 0; i < total; ++i) {
            if (paginas)
                paginas->setCurrentIndex(i);
            QCoreApplication::processEvents();
            QWidget* page = paginas ? paginas->widget(i) : form;
            const auto list = controles(form, page);
            for (int a = 0; a < list.size(); ++a) {
                const QSize size = list.at(a).first->size();
                // Each control in sight must be wider and taller than 4 pixels.
                EXPECT_TRUE(size.width() > 4 && size.height() > 4) << list.at(a).first->objectName().toStdString();
                // Each pair is checked once because b starts after a; a failure names both
                // controls and the page index.
                for (int b = a + 1; b < list.size(); ++b)
                    EXPECT_FALSE(list.at(a).second.intersects(list.at(b).second))
                        << list.at(a).first->objectName().toStdString() << " / "
                        << list.at(b).first->objectName().toStdString() << " page " << i;
            }
            // One picture per page, numbered from 1; for example, "registro-cidade-1.png" for the
            // cities form's first page.
            form->grab().save(dir + QStringLiteral("/registro-%1-%2.png").arg(QString::fromUtf8(r.tabela)).arg(i + 1));
        }
        // Runs the deferred deletions Close may have posted, so this form is gone before the next
        // register's form opens.
        form->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
