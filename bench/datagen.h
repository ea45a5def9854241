#pragma once

#include <QDate>

class TformDbMain;

// Fills a fresh database with years of a school's working data, so that screens and queries can be
// measured at the size they will face.
struct DataSize
{
    int years = 5;
    int students = 20000;
    int staff = 60;
    int courses = 120;
    int billsPerDay = 80;
    int goods = 400;
};

struct DataStats
{
    int students = 0;
    int sessions = 0;
    int bills = 0;
    int goodsLines = 0;
    int bookings = 0;
    int fundMoves = 0;
};

// Generates into db (schema already created), ending on lastDay. Deterministic for a given size.
DataStats generateSchoolData(TformDbMain &db, const DataSize &size, QDate lastDay);
