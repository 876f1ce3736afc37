/*
 * Test fixture for the output-invoice desk, built on MesaNFSaida with the name "nfdesk". dados()
 * clears the desk's tables and seeds a fixed world: three cities, the company, natures 9001, 9002
 * and 442, config flags, one seller, three customers, one NCM, products 10 and 11, and full
 * rights. press and digita drive the form through real key events, and each flushes the event loop
 * so tests can assert right after. notaGravada writes only an invoice header and returns its key,
 * and linhas reads query rows as one string for compact checks.
 */
#pragma once
// The desk form's test files: the desk's window of every desk test program (MesaNFSaida) with a
// company in SP, two natures, three customers, two products, the rights of a user who may do
// everything, and helpers to press keys, type and read rows.

#include "fiscal/desk/MesaNFSaida.h"

#include "collections/forms/FrmBoletoSeleciona.h"
#include "products/lookup/PickerResults.h"
#include "platform/core/IniFile.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <algorithm>

namespace zedmar::test {

struct Mesa : MesaNFSaida {
    Mesa() : MesaNFSaida(QStringLiteral("nfdesk")) {}
    void dados() override
    {
        // These tables are emptied first, so each test starts from the seed below and nothing
        // else.
        esvazia({"nfsaida", "nfsaidaprod", "nfsaidavenc", "receber", "produto", "ncm", "cliente", "vendedor", "fluxovenda", "boleto",
                 "boleto3"});
        // cidade is not in the emptied list, so the three test cities are deleted before being
        // inserted again; the customers below point at 901 and 903.
        exec("delete from cidade where codcid in (901, 902, 903)");
        exec("insert into cidade (codcid, nomcid, ufcid) values (901, 'Campinas', 'SP'), (902, 'Curitiba', 'PR'), (903, 'Lisboa', 'EX')");
        exec("update empresa set codcid = 901, regimeemp = 'Simples Nacional', csticms = '00', csosn = '102', alisnemp = 0");
        exec("delete from cof where codcof between 9001 and 9010 or codcof = 442");
        exec("insert into cof (codcof, cofcof, descof) values (9001, 5102, 'Venda de mercadoria'), (9002, 6102, 'Venda interestadual'), "
             "(442, 7102, 'Venda para o exterior')");
        // numenfs starts at 100 and notaGravada later moves it to 101. codigobarra starts as 'N',
        // and a test may switch it to 'S' and reopen QuConfig.
        exec("update config set numenfs = 100, numenfc = 50, cof1 = '9001', cof2 = '9002', estoquenfs = 'S', naomovestnfs = 'N', "
             "controlelote = 'N', codigobarra = 'N', configqtd = 'S', mensagem = ''");
        exec("insert into vendedor (codven, nomven) values (1, 'BALCAO')");
        exec("insert into cliente (codcli, nomcli, razcli, codcid, iefor, tipcli) values (1, 'CONSUMIDOR', 'CONSUMIDOR', 901, '', 'Física'), "
             "(2, 'CLIENTE EXTERIOR', 'EXT', 903, '', 'Jurídica'), (3, 'LOJA SETE', 'LOJA SETE LTDA', 901, '1234567', 'Jurídica')");
        exec("insert into ncm (codncm, codigo, alinacional) values (1, '22021000', 10)");
        // Stock is 50 for both products and prices are 5 and 20, which the item tests check
        // against (for example "10:50;11:49" after one unit of 11 is saved).
        exec("insert into produto (codpro, idepro, despro, codigoncm, codncm, qtdpro, prepro, cuspro, lucpro, cst, csosn, pis, cofins, "
             "invisivel) values (10, '7891000100103', 'REFRIGERANTE', '22021000', 1, 50, 5, 2, 50, '00 - Tributada', '102', '01', '01', 'N'), "
             "(11, 'AR01', 'ARROZ', '22021000', 1, 50, 20, 2, 50, '40 - Isenta', '102', '01', '01', 'N')");
        direitos("NFSAIDA = 'S', NFSAIDA2 = 'S', NFSAIDA3 = 'S', NFSAIDA4 = 'S', ALTERAPRECOVENDA = 'S', FATURADO = 'N', CODVEN = NULL");
    }

    /// The key as the user presses it: on the focused field of the desk, or on the tab bar.
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, QWidget* alvo = nullptr)
    {
        // An explicit target wins; otherwise the focused widget is used. If that is missing,
        // outside the form or hidden, the key goes to PageControl1 instead, so it never lands in
        // another window.
        QWidget* foco = alvo ? alvo : QApplication::focusWidget();
        if (!foco || !form_->isAncestorOf(foco) || !foco->isVisible())
            foco = form_->PageControl1;
        // Focus still moves to alvo even when the key was sent to the tab bar because alvo is
        // hidden.
        if (alvo)
            alvo->setFocus();
        QTest::keyClick(foco, Qt::Key(key), mods);
        // Flushes events so the slots and queued work a key triggers have run before the caller
        // asserts.
        QCoreApplication::processEvents();
    }
    static void digita(QWidget* w, const QString& text)
    {
        w->setFocus();
        // All text is selected and then deleted, so the typed text replaces what the field held
        // instead of adding to it. A combo box without a line edit gets only the Delete.
        if (auto* line = qobject_cast<QLineEdit*>(w))
            line->selectAll();
        else if (auto* lista = qobject_cast<QComboBox*>(w); lista && lista->lineEdit())
            lista->lineEdit()->selectAll();
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, text);
        QCoreApplication::processEvents();
    }
    /// A saved NF-e 101 of customer `cliente` with one item of product 10, shown on the desk.
    qint64 notaGravada(int cliente = 1, const QString& extra = {})
    {
        // Header only: invoice number 101, seller 1, nature 9001, type NFE, total 100, not
        // cancelled. No item row is written here.
        exec(QStringLiteral("insert into nfsaida (numenfs, codcli, codven, codcof, emisnfs, tiponfs, tipodoc, totnfs, cancelada) values "
                            "(101, %1, 1, 9001, '2026-03-10', 'S', 'NFE', 100, 'N')")
                 .arg(cliente));
        // The new invoice's key is read back as the largest codnfs.
        const qint64 cod = scalar("select max(codnfs) from nfsaida").toLongLong();
        // extra is a raw SET clause (for example "fatnfs = 'S'"); an empty one skips the update.
        if (!extra.isEmpty())
            exec(QStringLiteral("update nfsaida set %1 where codnfs = %2").arg(extra).arg(cod));
        exec("update config set numenfs = 101");
        return cod;
    }
    // Rows are joined with ';', so two rows with codpro 11 and 10 give "11;10".
    QString linhas(const QString& sql) { return test::rows(*dm->Connect, sql).join(u';'); }
};

} // namespace zedmar::test
