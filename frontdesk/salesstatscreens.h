#pragma once

// Tells the main window how to open the sales queries and the turnover statistics.
void registerSalesStatScreens();
