/*
 * Fills a message table with make, then looks texts up by number. One test counts the numbers that
 * have a text and compares samples word for word; the other checks that numbers in gaps or outside
 * the table give a null result.
 */
#include "messages.h"

#include <gtest/gtest.h>

TEST(messages, holds_the_texts_of_the_three_ranges) {
    messages table;
    table.make();
    int count = 0;
    for (int n = -1; n <= 412; ++n)
        if (table.text(n)) ++count;
    // With the warning that a clause using "old" is left out, six texts of class-text faults
    // and five limits.
    EXPECT_EQ(count, 158);
    EXPECT_EQ(*table.text(13), "\"as\" expected in rename clause.");
    EXPECT_EQ(*table.text(40), "\",\" expected.");
    EXPECT_EQ(*table.text(137),
              "\" in an expression (check for missing \n\"end\" or \")\" in previous lines).");
    EXPECT_EQ(*table.text(158), "\"Until\" expected. ");
    EXPECT_EQ(*table.text(176), *table.text(177));
    EXPECT_EQ(*table.text(212), "EOF expected after \"END\" (end-of-class).");
    EXPECT_EQ(*table.text(216), "\"Result\" may not appear in a precondition (*VEEN-2*).");
    EXPECT_EQ(*table.text(405),
              "Implementation constraint : \nManifest arrays may only be used in "
              "assignments and as routine arguments.");
}

TEST(messages, numbers_without_text_give_none) {
    messages table;
    table.make();
    // 12 and 41 border on 13 and 40, which do have texts, so entries shifted by one would show
    // here.
    for (int n : {-5, 0, 1, 12, 41, 100, 220, 399, 411, 100000}) EXPECT_FALSE(table.text(n)) << n;
}
