#pragma once

#include <QString>

// Writes a card database with the two tables as the install step delivers them: `cards` cards of
// ordinary length (a Korean sentence or two with an occasional Latin word) whose sources are drawn from
// `sources` distinct texts, and those texts as the source list.
bool FillCardDatabase(const QString& file, int cards, int sources);

// The same with every card's source a text of its own: `cards` distinct sources, listed in card order.
bool FillDistinctSourceDatabase(const QString& file, int cards);

// The text of source number n, as FillCardDatabase writes it.
QString BenchSource(int n);
