#include "interface/test_positions.h"

// clang-format off
const std::array<TestPosition, TEST_POSITION_COUNT> test_positions = {{
    {"\n\n mod-24, Tablas JC     mov = ... Tb6!! \n",
     "1k6/RP3ppp/4r1r1/8/3Pq3/1Q4PP/5P2/1R4K1 b - -"},  // 1
    {"\n\n LCT II-11,     mov = h4! \n",
     "bn6/1q4n1/1p1p1kp1/2pPp1pp/1PP1P1P1/3N1P1P/4B1K1/2Q2N2 w - -"},  // 2
    {"\n\n LCT II-15,     mov = Cxd6! \n",
     "1r4k1/1q2bp2/3p2p1/2pP4/p1N4R/2P2QP1/1P3PK1/8 w - -"},  // 3
    {"\n\nFrontera 1, ext-jaque,  v  mov = e4-f6+  \n",
     "1rbq1rk1/p1b1nppp/1p2p3/8/1B1pN3/P2B4/1P3PPP/2RQ1R1K w - -"},  // 4
    {"\n\n Frontera-15 excitador   v   mov = .. TxC ??    \n",
     "6k1/2q2ppp/2p1b3/1rN1p3/2p1P3/R6P/1P1Q1PP1/6K1 b - -"},  // 5
    {"\n\n Frontera-17 excitador   v   mov = .. Axb2 ??    \n",
     "r1b1r1k1/1ppn1p1p/3pnqp1/4b3/p1P1P3/5P2/PPNQNBPP/1R2RBK1 b - -"},  // 6
    {"\n\n  mate-10   v  mov = Dh5+!! \n",
     "2qbr1n1/3b1kp1/2pBpn1p/1p2PP2/p2P4/1BP5/P3Q1PP/4RRK1 w - -"},  // 7
    {"\n\n mod-8, mate-7     mov = Tf8!! \n",
     "8/7r/5Rp1/6p1/5pPk/5P1p/5P1K/8 w - -"},  // 8
    {"\n\n mod-4, mate-11   v  mov = Dh6+!! \n",
     "r1b2r2/3pNpkp/3pn1p1/2pN3P/2PnP3/q3QP2/4BKP1/1R5R w - -"},  // 9
    {"\n\n LTC II 30,  v  , mov = ..h3  \n",
     "5k2/7R/4P2p/5K2/p1r2P1p/8/8/8 b - - "},  // 10 one trailing blank
    {"\n\n LTC II 31,  v  , mov = a6  \n",
     "6k1/6p1/7p/P1N5/1r3p2/7P/1b3PP1/3bR1K1 w - -"},  // 11
    {"\n\n LTC II 32,  mov = f4 ev > 0  \n",
     "8/3b4/5k2/2pPnp2/1pP4N/pP1B2P1/P3K3/8 b - - "},  // 12 one trailing blank
    {"\n\n LTC II 33,  v  , mov = Ab4  \n",
     "6k1/4pp1p/3p2p1/P1pPb3/R7/1r2P1PP/3B1P2/6K1 w - - "},  // 13 one trailing blank
    {"\n\n Final de peones para probar hash      mov = Rb1 \n",
     "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - -"},  // 14
    {"\n\n Final un peon      mov = Rc2,b3 \n",
     "5k2/8/8/8/8/2P5/8/3K4 w - -"},  // 15
    {"\n\n Final peon V peon     mov = Rb1, \n",
     "8/8/5k2/8/p7/8/1PK5/8 w - -"},  // 16
    {"\n\n Final peones -6       mov = Re5(d4,e4)!! \n",
     "8/1p1k4/1P6/2PK4/8/8/8/8 w - -"},  // 17
    {"\n\n Final peones -5       mov = f7!! \n",
     "5k2/8/3K1Pp1/6P1/8/8/8/8 w - -"},  // 18
    {"\n\n Final peones -9       mov = ...  f4!! \n",
     "8/8/1p1k4/5ppp/PPK1p3/6P1/5PP1/8 b - -"},  // 19
    {"\n\n Final peones Vorpe-1       mov =  d5!! \n",
     "8/4kp2/8/4pp1p/3P3P/5PP1/5K2/8 w - -"},  // 20
    {"\n\n LCT II-13,     mov = Cxa2! \n",
     "1r2r1k1/4ppbp/B5p1/3P4/pp1qPB2/2n2Q1P/P4PP1/4RRK1 b - -"},  // 21
    {"\n\n LCT II-3,     mov = Dc5! \n",
     "r6k/pp4p1/2p1b3/3pP3/7q/P2B3r/1PP2Q1P/2K1R1R1 w - - "},  // 22 one trailing blank
    {"\n\n LCT II-5,     mov = .. Ab5! \n",
     "2r2rk1/1p1bq3/p3p2p/3pPpp1/1P1Q4/P7/2P2PPP/2R1RBK1 b - - "},  // 23 one trailing blank
    {"\n\n LCT II-6,     mov = .. e5! \n",
     "3r1bk1/p4ppp/Qp2p3/8/1P1B4/Pq2P1P1/2r2P1P/R3R1K1 b - -  "},  // 24 2 trailing blanks
    {"\n\n LCT II-7,     mov = Cd1! \n",
     "r1b2r1k/pp2q1pp/2p2p2/2p1n2N/4P3/1PNP2QP/1PP2RP1/5RK1 w - - "},  // 25 one trailing blank
    {"\n\n pos-1,     mov = Ae3! \n",
     "r1bqk1nr/pp1pppbp/2n3p1/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq - -"},  // 26
    {"\n\n pos-2,     mov = .. Ab6! \n",
     "r1b1k1nr/ppp1qppp/2np4/2b1p3/2BPP3/2P2N2/PP3PPP/RNBQ1RK1 b - -"},  // 27
    {"\n\n pos-3,     mov = Ce6! \n",
     "1rbq1r2/4n1bk/1pn3pp/5p2/1p1p1N2/1Q1P2P1/3NPPBP/RR2B1K1 w - -"},  // 28
    {"\n\n pos-4,     mov = g4! \n",
     "2r3k1/5p1p/3p1p2/2pP3b/4P3/5N1P/5PP1/2R3K1 w - -"},  // 29
    {"\n\n pos-5,     mov = .. Ac8! \n",
     "rn1qkb1r/pp2pppp/5n2/3p1b2/3P4/1QN1P3/PP3PPP/R1B1KBNR b - -"},  // 30
}};
// clang-format on
