// The README's first flow as examples/ holds it: where it lies and what it
// writes, the orders of 100 or more, largest first.
#pragma once

#include <QByteArray>
#include <QString>

inline QString examplesFolder()
{
    return QStringLiteral(TEST_DATA_DIR "/../../../examples");
}

inline QByteArray expectedTopOrders()
{
    return "order,date,customer,country,item,quantity,amount\n"
           "1008,2026-01-09,Becker KG,DE,Shredder,1,349.00\n"
           "1004,2026-01-07,M\xc3\xbcller GmbH,DE,Toner,4,279.80\n"
           "1005,2026-01-07,\"Smith & Sons, Ltd\",GB,Paper A4,50,210.00\n"
           "1009,2026-01-12,Nordvik AS,NO,Toner,3,209.85\n"
           "1002,2026-01-05,Lef\xc3\xa8vre SA,FR,Toner,2,139.90\n"
           "1010,2026-01-12,Rossi Srl,IT,Paper A4,30,126.00\n"
           "1012,2026-01-14,\"Smith & Sons, Ltd\",GB,Stapler,12,102.00\n";
}
