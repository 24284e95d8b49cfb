#include "runtime/typed_text.h"

#include <gtest/gtest.h>

using namespace rt;

// The longest number at the start counts and the rest is ignored: "1.2.3" gives 1.2 and "12abc"
// gives 12. Text with no digits there gives 0, not an error.
TEST(TextToNumber, ReadsANumberFromTheStartAndGivesZeroOtherwise) {
    struct Case {
        const char* text;
        double value;
    };
    for (Case c : {Case{"  12  ", 12},
                   {"-3.5", -3.5},
                   {"+7", 7},
                   {"12abc", 12},
                   {"abc", 0},
                   {"", 0},
                   {".5", 0.5},
                   {"1.2.3", 1.2},
                   {"-", 0},
                   {"Yes", 0}}) {
        EXPECT_DOUBLE_EQ(TextToNumber(c.text), c.value) << c.text;
    }
    EXPECT_EQ(TextToInteger("-2147483648"), -2147483648LL);
    EXPECT_EQ(TextToInteger("99999999999999999999999"), INT64_MAX);
}

// Every number that fits 64 bits reads exactly, up to its last digit; beyond that it is clamped.
TEST(TextToInteger, ReadsTheWhole64BitRangeAndClampsBeyondIt) {
    struct Case {
        const char* text;
        int64_t value;
    };
    // The nineteen-digit cases would lose their last digits on the way through a double. A
    // fraction is cut, not rounded: 9223372036854775806.9 keeps its final 6. Leading zeros do not
    // count towards the range.
    for (Case c : {Case{"9223372036854775807", INT64_MAX},
                   {"-9223372036854775808", INT64_MIN},
                   {"1234567890123456789", 1234567890123456789LL},
                   {"-1000000000000000000", -1000000000000000000LL},
                   {"9223372036854775806.9", 9223372036854775806LL},
                   {"000000000000000000000042", 42},
                   {"9223372036854775808", INT64_MAX},
                   {"-9223372036854775809", INT64_MIN},
                   {"18446744073709551616", INT64_MAX},
                   {"-0", 0}}) {
        EXPECT_EQ(TextToInteger(c.text), c.value) << c.text;
    }
}

TEST(TextToNumber, AValuesOwnTextConvertsBackToTheSameValue) {
    for (double v : {0.0, 1.0, -1.0, 0.25, 23.75, 112.0, -2147483648.0, 1234567.125, 0.1 + 0.2, 123456789.12345679,
                     1e-7, -2.5e-12, 1e20}) {
        EXPECT_EQ(TextToNumber(NumberToText(v)), v) << NumberToText(v);  // exactly, not nearly
    }
    EXPECT_EQ(NumberToText(1e-7), "0.0000001");
    int32_t l = -42;
    Binding(l).SetText(Binding(l).Text());
    EXPECT_EQ(l, -42);
    uint8_t b = 0;
    Binding(b).SetText("300");  // does not fit a byte
    EXPECT_EQ(b, 0);
    // A decimal it does not fit is overflowed, shown as "#" rather than as a wrong 0.00.
    Decimal fee{4, 2};
    Binding(fee).SetText("111776.00");
    EXPECT_TRUE(fee.overflow);
    EXPECT_EQ(Format(Picture::Parse("n-10.2"), Binding(fee)), "##########");
    Binding(fee).SetText("99999.99");
    EXPECT_FALSE(fee.overflow);
    EXPECT_EQ(Format(Picture::Parse("n-10.2"), Binding(fee)), "99,999.99");
}

// A value another program stored is taken only when it is one number the variable holds exactly,
// in plain or exponent notation; anything else leaves the variable as it was.
TEST(SetStored, TakesOnlyANumberTheVariableHoldsExactly) {
    struct Case {
        const char* text;
        bool decimal;        // into a DECIMAL(4,2), else into a LONG
        const char* stored;  // the variable's text after it; "-1" when refused
    };
    for (Case c : {Case{"1e3", true, "1000"},
                   {"1.5E-1", true, "0.15"},
                   {"2.50", true, "2.5"},
                   {"12500e-2", false, "125"},
                   {"1.0e+2", false, "100"},
                   {" 7 ", false, "7"},
                   {"1e5", true, "-1"},  // 100,000.00 is beyond 7 digits
                   {"1.005", true, "-1"},
                   {"2.5", false, "-1"},
                   {"1e-999", true, "-1"},
                   {"1e999999999", false, "-1"},
                   {"4294967297", false, "-1"},
                   {"12abc", false, "-1"},
                   {"lots", true, "-1"},
                   {"", false, "-1"}}) {
        Decimal fee{4, 2};
        int32_t number = 0;
        fee.scaled = -100, number = -1;  // the value before: -1 either way
        const Binding b = c.decimal ? Binding(fee) : Binding(number);
        const bool taken = b.SetStored(c.text);
        EXPECT_EQ(b.Text(), c.stored) << c.text;
        EXPECT_EQ(taken, std::string(c.stored) != "-1") << c.text;
    }
    // The lenient reader takes the exponent too, where it read "1e3" as 1 before.
    int32_t n = 0;
    Binding(n).SetText("1e3 pieces");
    EXPECT_EQ(n, 1000);
}

TEST(Storedec, RoundsHalfAwayFromZeroAndFlagsOverflow) {
    struct Case {
        double value;
        int64_t scaled;
        bool overflow;
    };
    // Four bytes hold seven digits, here five whole and two decimal, so 99999.99 is the largest
    // value, and 99999.995 overflows only because it rounds up to 100000.00. The double nearest
    // 1.005 lies just below it, yet 101 is expected: rounding goes by the value's decimal text.
    // 0.12499999999999999 must still give 12, so it may not be shortened to 0.125 first.
    for (Case c : {Case{250.0, 25000, false},
                   {1.005, 101, false},
                   {-1.005, -101, false},
                   {0.125, 13, false},
                   {-0.125, -13, false},
                   {99999.99, 9999999, false},
                   {99999.995, 0, true},
                   {-100000, 0, true},
                   {1e300, 0, true},
                   {0.12499999999999999, 12, false}}) {
        Decimal d;
        storedec(d, c.value, 4, 2);
        EXPECT_EQ(d.overflow, c.overflow) << c.value;
        // After an overflow only the flag is checked; the digits carry no promise.
        if (!c.overflow) {
            EXPECT_EQ(d.scaled, c.scaled) << c.value;
        }
    }
    Decimal fine(9, 8);
    storedec(fine, 1.5e-7, 9, 8);  // a small value keeps its digits
    EXPECT_EQ(fine.scaled, 15);
}

TEST(Pictures, FormatNumbersWithGroupingAndHashesWhenTheyDoNotFit) {
    Picture whole = Picture::Parse("n-14"), money = Picture::Parse("n-10.2");
    int32_t l = 1234567;
    EXPECT_EQ(Format(whole, Binding(l)), "1,234,567");
    l = -5;
    EXPECT_EQ(Format(whole, Binding(l)), "-5");
    Decimal fee;
    storedec(fee, 336, 4, 2);
    EXPECT_EQ(Format(money, Binding(fee)), "336.00");
    storedec(fee, -99999.99, 4, 2);
    EXPECT_EQ(Format(money, Binding(fee)), "-99,999.99");
    // "123,456.00" would just fill the ten characters, so the hashes come from the variable:
    // storedec flags the overflow of its five whole digits, and Format shows that as a full width
    // of hashes.
    storedec(fee, 123456, 4, 2);
    EXPECT_EQ(Format(money, Binding(fee)), "##########");
    EXPECT_EQ(Format(Picture::Parse("n3"), Binding(l)), "###");  // no sign in the picture
}

// Places beyond the 18 digits a scaled value holds, on either side, are shown exactly.
TEST(Pictures, ManyPlacesAreShownExactly) {
    struct Case {
        const char* picture;
        int64_t scaled;
        uint8_t places;  // of the decimal; 255: a LONG holding `scaled`
        const char* shown;
    };
    // The width counts sign, commas, point and places: -2,147,483,648 with twenty places takes 35
    // characters, too many for 30 but not for 40. The largest 64-bit value with nineteen places
    // needs 45 with commas and 39 without, so it fits n_40.19. Rounding is half away from zero:
    // -0.5 shows as -1, while a value just short of it shows as 0 with no minus sign.
    for (const Case c :
         {Case{"n-30.20", 7, 255, "7.00000000000000000000"},
          Case{"n-30.20", -2147483648, 255, "##############################"},
          Case{"n-40.20", -2147483648, 255, "-2,147,483,648.00000000000000000000"},
          Case{"n-30.25", 123456789012345678, 20, "0.0012345678901234567800000"},
          Case{"n-10.3", 123456789012345678, 20, "0.001"}, Case{"n-10.3", 999999999999999999, 20, "0.010"},
          Case{"n-10", -5000000000000000000, 19, "-1"}, Case{"n-10", -4999999999999999999, 19, "0"},
          Case{"n-30.19", 9223372036854775807, 0, "##############################"},
          Case{"n_40.19", 9223372036854775807, 0, "9223372036854775807.0000000000000000000"},
          Case{"n-30.99999999999", 7, 255, "##############################"}}) {
        SCOPED_TRACE(std::string(c.picture) + " " + std::to_string(c.scaled));
        const Picture picture = Picture::Parse(c.picture);
        if (c.places == 255) {
            int32_t value = static_cast<int32_t>(c.scaled);
            EXPECT_EQ(Format(picture, Binding(value)), c.shown);
        } else {
            Decimal value(10, c.places);
            // Set directly, because a double passed to storedec could not carry all these digits.
            value.scaled = c.scaled;
            EXPECT_EQ(Format(picture, Binding(value)), c.shown);
        }
    }
    Decimal tiny(10, 20);
    tiny.scaled = 25;
    EXPECT_DOUBLE_EQ(tiny.ToDouble(), 25e-20);
    // A reading holds 18 digits at the picture's places: with more places only zero is taken.
    int32_t v = 3;
    // At twenty places, 7 becomes a 7 with twenty zeros, 21 digits in all.
    EXPECT_FALSE(Deformat(Picture::Parse("n-30.20"), "7", Binding(v)));
    EXPECT_EQ(v, 3);
    EXPECT_TRUE(Deformat(Picture::Parse("n-30.20"), "0", Binding(v)));
    EXPECT_EQ(v, 0);
}

TEST(Pictures, ReadTypedTextOrRefuseItLeavingTheVariable) {
    Picture whole = Picture::Parse("n-14");
    struct Case {
        const char* text;
        bool read;
        int32_t value;
    };
    // Commas may be left out, but if typed they must stand just where the display would put them;
    // "0,100" fails since no displayed number starts with a zero group. Any decimal point is
    // refused here, even in "1.0" or "5.", while empty text reads as 0.
    for (Case c : {Case{"3", true, 3},
                   {" 1,000 ", true, 1000},
                   {"-12", true, -12},
                   {"", true, 0},
                   {"abc", false, 7},
                   {"--1", false, 7},
                   {"1.5", false, 7},
                   {"1.0", false, 7},
                   {"5.", false, 7},
                   {"1e5", false, 7},
                   {"99999999999", false, 7},
                   {"2147483647", true, 2147483647},
                   {"2147483648", false, 7},
                   {"1 2", false, 7},
                   // A grouping comma only where the display puts one.
                   {"2,147,483,647", true, 2147483647},
                   {"-1,000", true, -1000},
                   {"12,5", false, 7},
                   {"1,00", false, 7},
                   {",1", false, 7},
                   {",,,1,,,", false, 7},
                   {"1,", false, 7},
                   {"1000,000", false, 7},
                   {"0,100", false, 7},
                   {"1 000", false, 7},
                   {"3e2", false, 7},
                   {"12.5", false, 7},
                   {"12,5.0", false, 7},
                   // A paste brings its line break along: blanks after the number, not before it.
                   {"250\n", true, 250},
                   {"250\r\n", true, 250},
                   {" 250 \t\r", true, 250},
                   {"\n250", false, 7},
                   {"2\n50", false, 7}}) {
        // Starts at 7, so a refused case must still find 7, and an empty text visibly stores 0.
        int32_t v = 7;
        EXPECT_EQ(Deformat(whole, c.text, Binding(v)), c.read) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    Decimal d;
    EXPECT_TRUE(Deformat(Picture::Parse("n-10.2"), "12.5", Binding(d)));
    EXPECT_EQ(d.scaled, 1250);
    // Too many decimals are refused, not rounded, and the 12.50 read before stays.
    EXPECT_FALSE(Deformat(Picture::Parse("n-10.2"), "1.234", Binding(d)));
    EXPECT_EQ(d.scaled, 1250);
    // Rounded to the variable's three places, 99.9999 becomes 100.000, too wide for n7.4.
    Decimal three(4, 3);
    EXPECT_FALSE(Deformat(Picture::Parse("n7.4"), "99.9999", Binding(three)));
    EXPECT_EQ(three.scaled, 0);
    // 9.9999 also rounds up, to 10.000, but shows as "10.0000", exactly seven characters;
    // "100.0000" would take eight.
    EXPECT_TRUE(Deformat(Picture::Parse("n7.4"), "9.9999", Binding(three)));
    EXPECT_EQ(three.scaled, 10000);
    // Rounded up to eleven whole digits, then shown with seven places: what shows reads back.
    Picture wide = Picture::Parse("n_28.7");
    // Six bytes without places hold eleven digits. 9999999999.9 rounds to 10000000000, and those
    // eleven digits plus seven places make 18, the most a reading holds.
    Decimal elevenDigits(6, 0);
    ASSERT_TRUE(Deformat(wide, "9999999999.9", Binding(elevenDigits)));
    EXPECT_EQ(Format(wide, Binding(elevenDigits)), "10000000000.0000000");
    EXPECT_TRUE(Deformat(wide, Format(wide, Binding(elevenDigits)), Binding(elevenDigits)));
    // With eight places it would show nineteen digits, more than a reading holds: refused (fuzz
    // finding), and the variable keeps its value; one digit fewer is taken and reads back.
    Picture wider = Picture::Parse("n_28.8");
    EXPECT_FALSE(Deformat(wider, "9999999999.9", Binding(elevenDigits)));
    EXPECT_EQ(elevenDigits.scaled, 10000000000);
    // Rounds to 1000000000: ten digits and eight places are 18 again.
    ASSERT_TRUE(Deformat(wider, "999999999.9", Binding(elevenDigits)));
    EXPECT_TRUE(Deformat(wider, Format(wider, Binding(elevenDigits)), Binding(elevenDigits)));
    EXPECT_EQ(elevenDigits.scaled, 1000000000);
}

TEST(Pictures, TheReasonForARefusalNamesWhatIsWrongAndLeavesTheVariable) {
    Picture whole = Picture::Parse("n-14");
    struct Case {
        const char* text;
        const char* reason;
    };
    // The text is quoted without its outer blanks and with a tab written as \t. Correct grouping
    // does not hide a range error: 99,999,999,999 is refused for its size, not its commas. Text
    // that can be read gives an empty reason.
    for (Case c :
         {Case{"12.5", "12.5 is not a whole number"},
          {"12,5", "12,5: commas go only between groups of three digits"},
          {" 3e2", "3e2 is not a number"},
          {"-", "- is not a number"},
          {"2147483648", "2147483648 is too large for this field (from -2,147,483,648 to 2,147,483,647)"},
          {"-2147483649", "-2147483649 is too small for this field (from -2,147,483,648 to 2,147,483,647)"},
          {"99,999,999,999", "99,999,999,999 is too large for this field (from -2,147,483,648 to 2,147,483,647)"},
          {"1\t2", "1\\t2 is not a number"},
          {"1,000", ""}}) {
        int32_t v = 7;
        EXPECT_EQ(RefusalReason(whole, c.text, Binding(v)), c.reason) << c.text;
        EXPECT_EQ(v, 7) << c.text;
    }
    int32_t v = 7;
    EXPECT_EQ(RefusalReason(Picture::Parse("n10"), "-3", Binding(v)), "no minus sign in this field");
    Decimal d;
    EXPECT_EQ(RefusalReason(Picture::Parse("n-10.2"), "1.234", Binding(d)), "1.234 has more than 2 decimals");
    // The picture allows two decimals, but the variable takes none, and the variable decides.
    EXPECT_EQ(RefusalReason(Picture::Parse("n-10.2"), "1.5", Binding(v)), "1.5 is not a whole number");  // into a LONG
    EXPECT_EQ(d.scaled, 0);
    // An n_ picture shows no commas, so it takes none, even where they group by threes.
    EXPECT_EQ(RefusalReason(Picture::Parse("n_14"), "1,000", Binding(v)),
              "1,000: commas go only between groups of three digits");
}

// Out of range says which side, with the limits that the variable and the picture's width leave,
// as the picture shows them; control characters in the text are shown as escapes, whole.
TEST(Pictures, AValueOutOfRangeNamesItsSideAndTheLimits) {
    uint8_t byte = 7;
    uint16_t unsignedShort = 7;
    int16_t shortValue = 7;
    int32_t longValue = 7;
    Decimal fee(4, 2), fine(4, 4);
    struct Case {
        const char* picture;
        Binding value;
        std::string text;
        std::string reason;
    };
    for (const Case& c : {
             Case{"n-14", Binding(byte), "-1", "-1 is too small for this field (from 0 to 255)"},
             Case{"n-14", Binding(byte), "256", "256 is too large for this field (from 0 to 255)"},
             Case{"n14", Binding(unsignedShort), "65536", "65536 is too large for this field (from 0 to 65,535)"},
             Case{"n-14", Binding(shortValue), "-32769", "-32769 is too small for this field (from -32,768 to 32,767)"},
             Case{"n-5", Binding(longValue), "-10000", "-10000 is too small for this field (from -999 to 9,999)"},
             Case{"n_-5", Binding(longValue), "100000", "100000 is too large for this field (from -9999 to 99999)"},
             Case{"n-10.2", Binding(fee), "100000",
                  "100000 is too large for this field (from -99,999.99 to 99,999.99)"},
             Case{"n-10.2", Binding(fee), "-123456.5",
                  "-123456.5 is too small for this field (from -99,999.99 to 99,999.99)"},
             Case{"n-8.2", Binding(fine), "1000", "1000 is too large for this field (from -999.99 to 999.99)"},
             Case{"n-30.20", Binding(longValue), "5", "this field cannot take numbers with 20 decimals"},
             Case{"n-30.20", Binding(longValue), "-5", "this field cannot take numbers with 20 decimals"},
             Case{"n-14", Binding(longValue),
                  std::string("12\0"
                              "34",
                              5),
                  "12\\034 is not a number"},
             Case{"n-14", Binding(longValue), std::string("\0", 1), "\\0 is not a number"},
             Case{"n-14", Binding(longValue), "9\x1b", "9\\x1b is not a number"},
         }) {
        SCOPED_TRACE(c.picture + (" " + c.text));
        EXPECT_EQ(RefusalReason(Picture::Parse(c.picture), c.text, c.value), c.reason);
    }
    EXPECT_EQ(byte, 7);
    EXPECT_EQ(longValue, 7);
    EXPECT_EQ(fee.scaled, 0);
    EXPECT_EQ(RefusalReason(Picture::Parse("s5"), std::string("a\0b", 3), Binding()), "\"a\\0b\" cannot be taken here");
    // A long paste is repeated only in part, with an ellipsis, and never split inside a character;
    // the reason after it stays whole.
    const std::string paste = std::string(39, '1') + "\xC3\xA9" + std::string(5000, '2');
    EXPECT_EQ(RefusalReason(Picture::Parse("n-14"), paste, Binding(longValue)),
              std::string(39, '1') + "... is not a number");
    EXPECT_EQ(RefusalReason(Picture::Parse("n-14"), std::string(40, '1') + ",5", Binding(longValue)),
              std::string(40, '1') + "...: commas go only between groups of three digits");
}

// A text picture's width is in bytes; a text is cut before a character that would not fit whole,
// when it is read and when it is shown.
TEST(Pictures, TextPicturesCutAtCharacterBoundaries) {
    struct Case {
        const char* picture;
        const char* text;
        const char* kept;
    };
    // With s5, "ab" and two letters of two bytes come to six bytes, so the second letter goes and
    // four bytes remain. The four-byte character needs s6 after "ab", and a three-byte one leaves
    // nothing in s2. Bytes that are not UTF-8 count singly, and s0 sets no limit.
    for (const Case c : {Case{"s5", "ab\u00e9\u00e9", "ab\u00e9"}, Case{"s5", "abc\u00e9", "abc\u00e9"},
                         Case{"s5", "ab\U0001F600", "ab"}, Case{"s6", "ab\U0001F600", "ab\U0001F600"},
                         Case{"s3", "\u20ac", "\u20ac"}, Case{"s2", "\u20ac", ""}, Case{"s4", "abcdef", "abcd"},
                         Case{"s2", "a\xff\xfe", "a\xff"}, Case{"s0", "ab\u00e9\u00e9", "ab\u00e9\u00e9"}}) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.text);
        const Picture picture = Picture::Parse(c.picture);
        // Starts with other text, so a case that keeps nothing must really store an empty string.
        std::string read = "old";
        ASSERT_TRUE(Deformat(picture, c.text, Binding(read)));
        EXPECT_EQ(read, c.kept);
        std::string shown = c.text;
        EXPECT_EQ(Format(picture, Binding(shown)), c.kept);
    }
}

TEST(Records, FieldByPositionAndTypedAssignment) {
    struct Rec {
        int32_t a;
        uint8_t b;
    } live{5, 9}, saved{0, 0};
    // One entry per field in order, with its type and offset; WHAT finds fields through this list,
    // so it has to match the struct.
    static const std::vector<FieldDesc> layout{{Binding::Type::Long, offsetof(Rec, a)},
                                               {Binding::Type::Byte, offsetof(Rec, b)}};
    RecordRef l{&live, &layout, sizeof live}, s{&saved, &layout, sizeof saved};
    // Fields count from 1, so this copies b, the 9, from live to saved. Positions 0 and 3 lie
    // outside the two-field layout and give an unbound Binding.
    WHAT(s, 2).Assign(WHAT(l, 2));
    EXPECT_EQ(saved.b, 9);
    EXPECT_FALSE(WHAT(l, 3).Bound());
    EXPECT_FALSE(WHAT(l, 0).Bound());
}
