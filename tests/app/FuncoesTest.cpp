/*
 * Table-driven tests of the free helper functions: character replacement, digit checks, rounding,
 * clock arithmetic, amounts in words, delimited splitting, CPF and CNPJ check digits, file copying
 * and moving, and mail and help launching. Each Case row pairs an input with its expected output,
 * and the input is streamed into the failure message to name the failing row. Dialogs and desktop
 * calls are read back from ScriptedDialogs and RecordingSystemServices objects.
 */
#include "app/Funcoes.h"

#include "platform/core/ProgramHome.h"
#include "support/ScriptedDialogs.h"
#include "platform/forms/Abort.h"
#include "support/RecordingSystemServices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Printers.h"

using namespace zedmar;

TEST(Funcoes, CharacterReplacersWalkTheTextOnce)
{
    struct Case {
        // A function pointer, so one table covers every replacer with this signature.
        QString (*fn)(const QString&);
        const char* in;
        const char* out;
    };
    // Only the named characters change: in "1.234,56" the existing dot stays, "; " becomes one
    // CRLF with the space dropped, and RemoveAcentos passes ñ and è through unchanged.
    const Case cases[] = {
        {VirgulaParaPonto, "12,5", "12.5"},
        {VirgulaParaPonto, "1.234,56", "1.234.56"},
        {VirgulaParaPonto, "", ""},
        {TiraAspas, "O'Brien \"Ltda\"", "O Brien  Ltda "},
        {TiraAspas, "a\\b%", "a\\b%"},
        {BarraParaDireita, "c:\\Zedmar\\Fotos\\", "c:/Zedmar/Fotos/"},
        {PontoParaVirgula, "1.5", "1,5"},
        {TiraPontos, "1..2.3", "123"},
        {PontoVirgulaParaEspaco, "a;b;", "a b "},
        {VirgulaParaPontoVirgula, "a@b.c,d@e.f", "a@b.c;d@e.f"},
        {PontoVirgulaParaQuebra, "a; b; c", "a\r\nb\r\nc"},
        {PontoVirgulaParaQuebra, "a;", "a\r\n"},
        {QuebraParaEspaco, "linha1\r\nlinha2\r", "linha1 linha2 "},
        {TiraPontuacao, "(11) 123.456.789-09/0001,x", "11 123456789090001x"},
        {TiraEspacos, " a b  c ", "abc"},
        {RemoveAcentos, "AÇÃO É àâêôûãõáéíóúçü ñè", "ACAO E aaeouaoaeioucu ñè"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fn(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    const QString quoted = QStringLiteral("'\"x'");
    // Quotes are replaced with spaces, not removed, so the four-character input keeps length four.
    EXPECT_EQ(TiraAspas(quoted).size(), quoted.size());
}

TEST(Funcoes, DigitTestsAndLastPosition)
{
    EXPECT_TRUE(SoNumeros(""));
    EXPECT_TRUE(SoNumeros("0123456789"));
    EXPECT_FALSE(SoNumeros("12 3"));
    EXPECT_FALSE(SoNumeros("1,5"));
    // PosicaoFinal gives the 1-based position of the last match, or 0 when there is none: the last
    // "ab" starts at index 4 of "xabyab", so the result is 5. Matching is case-sensitive, and an
    // empty pattern gives the length plus one, 4 for "abc".
    EXPECT_EQ(PosicaoFinal("ab", "xabyab"), 5);
    EXPECT_EQ(PosicaoFinal("outlook", "abcde"), 0);
    EXPECT_EQ(PosicaoFinal("x", ""), 0);
    EXPECT_EQ(PosicaoFinal(" ", "joao silva"), 5);
    EXPECT_EQ(PosicaoFinal("A", "abc"), 0);
    EXPECT_EQ(PosicaoFinal("", "abc"), 4);
}

TEST(Funcoes, ArredondaRoundsToNearestWithHalvesToEven)
{
    struct Case {
        double value;
        int n;
        double expected;
    };
    // Exact binary halves go to the even digit (0.125 to 0.12, 2.5 to 2, -2.5 to -2). The double
    // for 2.675 sits just below it and rounds down, while the one for 0.135 sits just above and
    // rounds up.
    const Case cases[] = {
        {0.125, 2, 0.12},
        {0.375, 2, 0.38},
        {2.5, 0, 2.0},
        {3.5, 0, 4.0},
        {1.5, 0, 2.0},
        {2.675, 2, 2.67},
        {0.135, 2, 0.14},
        {1.23456, 4, 1.2346},
        {1.0005, 3, 1.0},
        {-0.125, 2, -0.12},
        {-2.5, 0, -2.0},
        {10.0 / 3.0, 3, 3.333},
        {0.0, 2, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Arredonda(c.value, c.n), c.expected) << c.value << " " << c.n;
}

TEST(Funcoes, HoursAndMonthEnds)
{
    // 8 × 60 + 30 = 510. The reverse does not wrap at 24 hours, so 6000 minutes is "100:00".
    EXPECT_EQ(HoraParaMinutos("08:30"), 510);
    EXPECT_EQ(MinutosParaHora(75), "01:15");
    EXPECT_EQ(MinutosParaHora(6000), "100:00");
    EXPECT_EQ(MinutosParaHora(59), "00:59");
    struct Case {
        const char* from;
        const char* to;
        const char* diff;
    };
    // An end time before the start wraps past midnight: 22:30 to 01:15 is 1440 − 1350 + 75 = 165
    // minutes, 02:45:00. Equal times give zero, not a full day.
    const Case cases[] = {
        {"22:30", "01:15", "02:45:00"},
        {"08:00", "08:00", "00:00:00"},
        {"23:00", "00:30", "01:30:00"},
        {"08:00", "17:48", "09:48:00"},
        {"00:00", "23:59", "23:59:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiferencaHoras(c.from, c.to), c.diff) << c.from << "-" << c.to;
    // A non-numeric hour or minute part throws EConversaoNumero instead of returning a value.
    EXPECT_THROW(HoraParaMinutos("ab:00"), EConversaoNumero);
    EXPECT_THROW(DiferencaHoras("08:00", "8h"), EConversaoNumero);

    EXPECT_EQ(UltimoDiaDoMes(QDate(2024, 1, 15)), 31);
    EXPECT_EQ(UltimoDiaDoMes(QDate(2024, 2, 1)), 29);
    EXPECT_EQ(UltimoDiaDoMes(QDate(2023, 2, 28)), 28);
    EXPECT_EQ(UltimoDiaDoMes(QDate(2023, 4, 30)), 30);
}

TEST(Funcoes, ValorPorExtensoSpellsReaisAndCentavos)
{
    struct Case {
        double value;
        const char* words;
    };
    // DE REAIS follows a bare million or billion, but not when a thousands group follows, as in
    // 1001000. Zero spells ZERO, yet 0.004 leaves no centavos and gives an empty string. 0.125
    // gives TREZE, so centavos round half up, unlike Arredonda.
    const Case cases[] = {
        {1, "UM REAL"},
        {21, "VINTE E UM REAIS"},
        {101, "CENTO E UM REAIS"},
        {1200, "UM MIL E DUZENTOS REAIS"},
        {1234.56, "UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"},
        {2000000, "DOIS MILHOES DE REAIS"},
        {1000000.50, "UM MILHAO DE REAIS E CINQUENTA CENTAVOS"},
        {0.01, "UM CENTAVO"},
        {0, "ZERO"},
        {1000000, "UM MILHAO DE REAIS"},
        {1001000, "UM MILHAO, UM MIL REAIS"},
        {100000, "CEM MIL REAIS"},
        {0.004, ""},
        {0.125, "TREZE CENTAVOS"},
        {110, "CENTO E DEZ REAIS"},
        {1000000000, "UM BILHAO DE REAIS"},
        {2500000000.0, "DOIS BILHOES, QUINHENTOS MILHOES DE REAIS"},
        {999999999999.99, "NOVECENTOS E NOVENTA E NOVE BILHOES, NOVECENTOS E NOVENTA E NOVE MILHOES, NOVECENTOS E "
                          "NOVENTA E NOVE MIL, NOVECENTOS E NOVENTA E NOVE REAIS E NOVENTA E NOVE CENTAVOS"},
        {15.10, "QUINZE REAIS E DEZ CENTAVOS"},
        {1.01, "UM REAL E UM CENTAVO"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValorPorExtenso(c.value), QString::fromLatin1(c.words)) << c.value;
    // CentenaPorExtenso takes three digit characters; a zero group spells nothing, and 100 alone
    // is CEM while 115 begins with CENTO.
    EXPECT_EQ(CentenaPorExtenso("000"), "");
    EXPECT_EQ(CentenaPorExtenso("100"), "CEM");
    EXPECT_EQ(CentenaPorExtenso("115"), "CENTO E QUINZE");
    EXPECT_EQ(CentenaPorExtenso("090"), "NOVENTA");
}

TEST(Funcoes, SeparaTextoSplitsAsADelimitedList)
{
    struct Case {
        const char* text;
        char delimiter;
        QStringList parts;
    };
    // With a space delimiter, runs of spaces, tabs and newlines collapse and edge ones drop. Any
    // other delimiter keeps empty fields, a trailing one included, and still splits on spaces.
    // Quotes group a field, a doubled quote yields one, and an unclosed quote runs to the end.
    const Case cases[] = {
        {"", ' ', {}},
        {"   ", ' ', {}},
        {"  parafuso   sextavado  ", ' ', {"parafuso", "sextavado"}},
        {"a;;b", ';', {"a", "", "b"}},
        {"a;", ';', {"a", ""}},
        {"a b;c", ';', {"a", "b", "c"}},
        {"\"oleo 10w\" filtro", ' ', {"oleo 10w", "filtro"}},
        {"\"diz \"\"sim\"\"\"", ' ', {"diz \"sim\""}},
        {"\"aberto sem fim", ' ', {"aberto sem fim"}},
        {"\tcafé\ncom leite", ' ', {"café", "com", "leite"}},
    };
    for (const Case& c : cases) {
        // Both are pre-filled so the test proves SeparaTexto replaces the list and the index
        // instead of appending; last is the final index, -1 when there are no parts.
        aStrings parts{"lixo"};
        int last = 99;
        SeparaTexto(QString::fromUtf8(c.text), QChar::fromLatin1(c.delimiter), parts, last);
        EXPECT_EQ(parts, c.parts) << c.text;
        EXPECT_EQ(last, int(c.parts.size()) - 1) << c.text;
    }
}

TEST(Funcoes, CpfAndCnpjCheckDigits)
{
    struct Case {
        const char* number;
        bool valid;
    };
    // 52998224725 meets the standard CPF check: weights 10 down to 2 on its first nine digits sum
    // to 295, 295 mod 11 = 9, and 11 − 9 = 2 is its tenth digit. Wrong lengths and a letter O
    // among the digits just return false.
    const Case cpfs[] = {
        {"12345678909", true},  // first remainder 1: first check digit 0
        {"11111111111", false}, // one repeated digit: never issued
        {"52998224725", true},
        {"12345678900", false},
        {"52998224715", false},
        {"1234567890", false},
        {"123456789O9", false},
    };
    for (const Case& c : cpfs)
        EXPECT_EQ(CPFValido(c.number), c.valid) << c.number;
    const Case cnpjs[] = {
        {"00000000000000", false},
        {"11222333000181", true},
        {"11444777000161", true},
        {"11222333000180", false},
        {"1122233300018", false},
    };
    for (const Case& c : cnpjs)
        EXPECT_EQ(CNPJValido(c.number), c.valid) << c.number;
}

TEST(Funcoes, ValidaCpfStopsTheActionAndKeepsTheUserInTheField)
{
    ScriptedDialogs dialogs;
    QWidget form;
    auto* edit = new QLineEdit(&form);
    auto* other = new QLineEdit(&form);
    form.show();
    // The form is made active and focus is put on the other edit, so edit->hasFocus() later shows
    // that a failed check moved focus into the checked field.
    QApplication::setActiveWindow(&form);
    other->setFocus();

    EXPECT_NO_THROW(ValidaCPF("", edit));
    EXPECT_NO_THROW(ValidaCPF(" 2345678909", edit));
    EXPECT_NO_THROW(ValidaCPF("12345678909", edit));
    EXPECT_NO_THROW(ValidaCNPJ("11222333000181", edit));
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // A failed check shows one OK dialog and throws EAbort to stop the caller's action; the four
    // failures here leave exactly four dialogs.
    EXPECT_THROW(ValidaCPF("12345678900", edit), EAbort);
    EXPECT_EQ(dialogs.last().text, "CPF Inválido");
    EXPECT_EQ(dialogs.last().buttons, MsgButtons::OK);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_THROW(ValidaCNPJ("11222333000180", edit), EAbort);
    EXPECT_EQ(dialogs.last().text, "CNPJ Inválido");
    EXPECT_THROW(ValidaCPF("123456", edit), EAbort); // cut short
    EXPECT_THROW(ValidaCPF("11111111111", edit), EAbort);
    EXPECT_EQ(dialogs.last().text, "CPF Inválido");
    EXPECT_EQ(dialogs.shown().size(), 4);

    // A letter among the digits is a conversion error (shown by the default handler).
    EXPECT_THROW(ValidaCPF("1234A678909", edit), EConversaoNumero);
}

TEST(Funcoes, FilesCopyMoveAndFailLoudlyWhereTheCallerExpectsIt)
{
    QTemporaryDir tmp;
    const QString root = tmp.path();
    QDir(root).mkpath("src/sub");
    auto write = [](const QString& path, const QByteArray& data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    write(root + "/src/a.rtm", "AAA");
    write(root + "/src/sub/b.rtm", "BB");

    CopiaArquivo(root + "/src/a.rtm", root + "/copia.rtm");
    QFile copy(root + "/copia.rtm");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "AAA");
    // A missing source throws instead of failing quietly.
    EXPECT_THROW(CopiaArquivo(root + "/nao-existe", root + "/x"), std::runtime_error);

    // Copies the whole tree, subfolders included; CopiaPasta reports success as a bool and returns
    // false for a missing source.
    CopiaArquivoSilencioso(root + "/src", root + "/dest");
    EXPECT_TRUE(QFile::exists(root + "/dest/sub/b.rtm"));
    EXPECT_TRUE(CopiaPasta(root + "/src/", root + "/data5"));
    EXPECT_TRUE(QFile::exists(root + "/data5/a.rtm"));
    EXPECT_FALSE(CopiaPasta(root + "/nada", root + "/data6"));

    // A folder copied into an existing folder named with a trailing separator keeps its name;
    // a mask copies the matching files (files only) into the destination.
    QDir(root).mkpath("pai");
    CopiaArquivoSilencioso(root + "/src", root + "/pai/");
    EXPECT_TRUE(QFile::exists(root + "/pai/src/sub/b.rtm"));
    QDir(root).mkpath("relatorios");
    EXPECT_TRUE(CopiaPasta(root + "\\src\\*.*", root + "/relatorios"));
    EXPECT_TRUE(QFile::exists(root + "/relatorios/a.rtm"));
    EXPECT_FALSE(QFile::exists(root + "/relatorios/sub"));

    // dest/a.rtm already exists from the tree copy above, which is why this move is skipped.
    MoveArquivo(root + "/src", root + "/dest", "a.rtm"); // the destination exists: left alone
    EXPECT_TRUE(QFile::exists(root + "/src/a.rtm"));
    QDir(root).mkpath("processados");
    MoveArquivo(root + "/src", root + "/processados", "a.rtm");
    EXPECT_FALSE(QFile::exists(root + "/src/a.rtm"));
    EXPECT_TRUE(QFile::exists(root + "/processados/a.rtm"));

    // The system's own paths name files below the program's home, in any case.
    ProgramHome::setRoot(root);
    // Both drive-letter paths resolve under root even though their letter case differs:
    // SRC\Sub\B.rtm becomes src/sub/b.rtm and Relatorios becomes relatorios.
    CopiaArquivo("c:\\Zedmar\\SRC\\Sub\\B.rtm", "c:\\zedmar\\Relatorios\\b2.rtm");
    EXPECT_TRUE(QFile::exists(root + "/relatorios/b2.rtm"));
    EXPECT_TRUE(PastaWindows().startsWith(root + "/"));
    EXPECT_TRUE(PastaWindows().endsWith("/"));
    // The root is reset so that later tests see the default home.
    ProgramHome::setRoot({});
}

TEST(Funcoes, MailAndHelpPagesGoThroughTheDesktopServices)
{
    RecordingSystemServices os;
    AbreVideo("recebimento.mp4");
    ASSERT_EQ(os.opened.size(), 1);
    // AbreVideo opens a URL ending in /videos/ plus the given file name.
    EXPECT_TRUE(os.opened[0].toString().endsWith("/videos/recebimento.mp4"));

    EXPECT_EQ(EnviaEmail("loja@x.com", "cliente@y.com", "Pedido 12", nullptr, true, "/tmp/p.pdf", "Segue"), 0);
    EXPECT_EQ(EnviaEmailHtml("", "", "Nota", "S", nullptr, false, "", "<b>x</b>"), 0);
    EXPECT_EQ(EnviaEmailAnexos("", "c@y.com", "XML", nullptr, false, {"/a.xml", "/a.pdf"}, "corpo"), 0);
    os.mailResult = mail::NoClient;
    // With mail::NoClient the send returns -1, but the attempt is still recorded, which makes four
    // mails.
    EXPECT_EQ(EnviaEmail("", "c@y.com", "s", nullptr, false, "", ""), -1);
    ASSERT_EQ(os.mails.size(), 4);
    EXPECT_EQ(os.mails[0].recipients, QStringList{"cliente@y.com"});
    EXPECT_EQ(os.mails[0].attachments, QStringList{"/tmp/p.pdf"});
    EXPECT_TRUE(os.mails[0].showDialog);
    // An empty recipient gives an empty recipient list, and an empty attachment path gives no
    // attachment.
    EXPECT_TRUE(os.mails[1].recipients.isEmpty());
    EXPECT_TRUE(os.mails[1].attachments.isEmpty());
    EXPECT_TRUE(os.mails[1].html);
    EXPECT_EQ(os.mails[1].body, "");
    EXPECT_EQ(os.mails[2].attachments, QStringList({"/a.xml", "/a.pdf"}));
}
