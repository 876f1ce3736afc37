#pragma once
// Rows of the emission tests: the company, customers, products and payment plans, and
// invoices typed as the desk leaves them.

#include <QString>

class TADOConnection;

namespace zedmar::emissao::teste {

TADOConnection& conexao();
void exec(const QString& sql);
QString scalar(const QString& sql);
/// Company in São Paulo (or in `ufEmpresa`), customers 1 (PR), 2 (SP), 3 (RJ), 4 (CE) and 5 (the
/// company's state), products 10–12, payment plans 1–5.
void cadastros(const QString& ufEmpresa);
qint64 nota(int codcli, double vlrnfs, double totnfs, double frete = 0, const QString& extra = {});
void item(qint64 codnfs, int codpro, double qtd, double preco, int cfop, const QString& extra = {});
void parcela(qint64 codnfs, int numven, int plano, const QString& vencimento, double valor);

} // namespace zedmar::emissao::teste
