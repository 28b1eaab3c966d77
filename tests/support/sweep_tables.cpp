// The tables of the programme sweep (see sweep_tables.h for their forms).
// The image swept is the factory image of each model size (the cold
// restart): where its values are no values a SET takes, the programme is
// listed below with the reason.

#include "tests/support/sweep_tables.h"

namespace {

// Valid addresses of every programme with address fields. 9485: entry 1 is
// the own site on the cleared image and is refused.
const SweepAddressRule address_rules[] = {
    {"0034 0035 0091 0092 0660 0661 114 116 125 126 127 128 129 135 139 276 281 303 315 319 "
     "414 415 419 445 506 633 636 672 701 704 709 735 737 800 801 803 807 815 818 819 823 824 "
     "825 826 828 829 863 865 874 880 881 882 883 887 889 894 898 9188 9192 9193 9194 9207 "
     "9228 9285 9286 9287 9294 9295 9296 9297 9298 9299 9640",
     "port_std; end"},
    {"0014 109 111 122 140 147 183 190 262 325 326 387 421 434 500 501 520 523 526 620 631 632 "
     "634 635 638 702 707 710 715 716 718 719 722 729 742 754 888 9130 9143 9144 9147 9148 "
     "9151 9152 9153 9156 9157 9158 9166 9173 9191 9195 9235 9301 9332 9462 9611 9630 9638",
     "port; end"},
    {"0026 0300 0600 0601 0602 0603 0634 0635 0670 0706 100 101 102 112 145 169 191 251 254 "
     "260 265 267 270 271 275 290 295 300 320 323 327 331 333 410 600 640 641 651 678 679 771 "
     "895 896 9142 9302 9362",
     "1-48/96; end"},
    {"0215 192 340 381 382 383 384 385 388 389 401 402 403 404 430 437 438 439 440 441 442 443 "
     "444 504 601 603 604 605 606 627 9100 9103 9104 9106 9107 9109 9111 9176 9181 9184 9525",
     "1-48"},
    {"0205 0629 0630 0631 0632 0633 0658 0659 0662 0663 257 802 840 841 876 885 899 9290 9292 "
     "9500 9501",
     "port_b; end"},
    {"287 821 9250 9251 9260 9261 9262 9264 9265 9266 9267 9268 9270 9271 9272 9273 9275 9310 "
     "9435",
     "1-20"},
    {"261 301 321 332 334 365 367 368 643 654 662 663 664 680 761 762 767 770", "1-96; end"},
    {"120 435 436 623 765 836 837 9102 9118 9155 9171 9172 9182 9190 9528 9542 9543", "1-48; end"},
    {"0636 0637 0664 0665 0666 0667 9510 9511 9512 9513 9514 9515 9516 9517 9518 9519", "port_q1; end"},
    {"0098 328 727 731 740 743 744 748 9131 9224 9225 9306 9412 9413 9415", "1-8"},
    {"0001 0086 0621 296 297 9227 9487 9520", "1-2"},
    {"9442 9443 9448 9461 9523 9524 9529 9530", "port_8x; end"},
    {"0650 0651 0652 0653 0654 0655 0656", "3-47/95:4 4-48/96:4; end"},
    {"0105 0644 0645 867 9419 9455 9491", "port_5x; end"},
    {"119 165 166 853 9482 9483", "1-16"},
    {"0070 0624 0625 314 732 9209", "1-3"},
    {"9160 9162 9165 9167 9196 9199", "port 1-48; end"},
    {"0642 0643 9424 9425 9426 9427", "port_f; end"},
    {"0080 150 151 152 153", "0-9"},
    {"141 161 162 168 371", "1-32 *0"},
    {"0616 0617 0618 9208", "1-3 6-13"},
    {"9321 9322 9323 9324", "1-300; 1-3"},
    {"0021 0071 9325 9534", "1-4"},
    {"9202 9203 9204", "1-13"},
    {"9175 9308 9309", "1-16 *0"},
    {"0211 0302 9617", "1-28"},
    {"0209 0210 378", "1-48/96"},
    {"362 652 653", "1-48; keypos *0"},
    {"9101 9105 9110", "1-48; 1-6"},
    {"9303 9304 9326", "1-4; 1-3"},
    {"272 274 278", "1-64 *0"},
    {"185 423 9280", "1-80 *0"},
    {"0013 9601 9602", "501-504; end; 1-130"},
    {"288 711 9141", "port"},
    {"9499 9521 9522", "port_8x"},
    {"9223 9400", "0-4"},
    {"9200 9201", "1-13; 1-16 *0"},
    {"351 9320", "1-300 *0"},
    {"9210 9211", "1-3; 1-2"},
    {"110 117", "1-48/96; end; 1-16 *0"},
    {"0084 0085", "1-48; 1-16"},
    {"752 753", "1-6"},
    {"335 422", "1-8 *0"},
    {"280 379", "1-96"},
    {"0222 9452", "group"},
    {"310 311", "port; end; 0-48/96"},
    {"312 313", "port; end; 0-96"},
    {"113 363", "port; end; 1-16 *0"},
    {"642 9150", "port; end; 1-48 *0"},
    {"0208 831", "port_std"},
    {"0030 728", "port_std; end; 1-36"},
    {"0219", "0 port_b"},
    {"9163", "0! port 1-48; end"},
    {"0200", "0-1 90-91"},
    {"0081",
     "0-15 100-115 200-201 205 210-211 215-216 220-221 225-226 230-231 235-237 240-245 280-281 300-302 305-306 310-311 315-316 320-321 330-349 379-383 390 395 400-409 420 430-437 441-446 500-501 510-511 580-581 590-591 595-596 600-648 680-684 689 700-748 780-784 800-812 900-947 990"},
    {"0201", "0-2 9 90 98-99"},
    {"9319", "0-2; 0-23; 0-1"},
    {"9536", "0-31; end"},
    {"705", "0-48"},
    {"714", "0-48; 0-48"},
    {"9607", "0-48; 1-4 *0"},
    {"0006", "0-99"},
    {"121", "0-99; end"},
    {"0221", "1-10"},
    {"9282", "1-11"},
    {"9527", "1-12"},
    {"370", "1-15"},
    {"9318", "1-160"},
    {"9316", "1-160 *0"},
    {"9317", "1-160 *0; 1-3"},
    {"0217", "1-2 11-17 21-28 31-41 51-62 99"},
    {"9420", "1-2/3 group"},
    {"9253", "1-20; 0-1"},
    {"9274", "1-20; 1-3"},
    {"9263", "1-20; 1-6"},
    {"656", "1-24 *0"},
    {"9436", "1-2; 1-56"},
    {"9407", "1-30"},
    {"0303", "1-32"},
    {"355", "1-47/95:2"},
    {"356", "1-47/95:2; 1-3"},
    {"0097", "1-48 *0; 0-6 *7; 1-4 *0"},
    {"608", "1-48 99"},
    {"0096", "1-48 99 *0; 0-6 *7; 1-4 *0"},
    {"0099", "1-48/96 *0"},
    {"0214", "1-48/96; 1-50 *0"},
    {"167", "1-48/96; end; 1-4"},
    {"160", "1-48/96; end; 1-8"},
    {"9145", "1-48; 0-6 *7"},
    {"9183", "1-48; 1-100 *0"},
    {"9526", "1-48; 1-12 *0"},
    {"619", "1-48; 1-14; 1-2"},
    {"616", "1-48; 1-20"},
    {"615", "1-48; 1-20 *0"},
    {"655", "1-48; 1-24 *0"},
    {"614", "1-48; 1-30"},
    {"9187", "1-48; 1-32 *0"},
    {"9186", "1-48; 1-48 *0"},
    {"9113", "1-48; 1-7 *0"},
    {"9541", "1-48; end; port 1-96 *0"},
    {"9315", "1-4; 1-13; 1-3"},
    {"9283", "1-5"},
    {"769", "1-5 *0"},
    {"9432", "1-56"},
    {"0089", "1-60 *0"},
    {"142", "1-64"},
    {"0301", "1-64; end"},
    {"751", "1-6; 1-32 *0"},
    {"9414", "1-8; 0-48; 1-8 *0"},
    {"741", "1-8; 0-63"},
    {"745", "1-8; 1-9"},
    {"361", "1-96 *0; 1-2"},
    {"763", "1-96; 1-3; 1-2"},
    {"830", "1-99"},
    {"820", "11-17 21-27 31-37 41-47 51-56 99"},
    {"104", "12-14@0 group@12; 1@0 1-2@12"},
    {"9485", "2-16"},
    {"9441", "20 30 40 41 50 90-99"},
    {"0207", "3 8-18 21-28 31-38 41-48@2 70"},
    {"9600", "501-504"},
    {"309", "55-56"},
    {"9444", "90-98"},
    {"726", "port *0"},
    {"0082", "port 1-96"},
    {"180", "port; end+; 0-48/96"},
    {"366", "port; end+; 0-96"},
    {"364", "port; end; 1-3"},
    {"9421", "port_5x"},
    {"9449", "port_8x; end; 1-12"},
    {"9535", "port_8x; end; 1-12 *0"},
    {"286", "port_8x; end; 1-16"},
    {"9502", "port_b"},
    {"835", "port_b 501-556 601-656 801-860; end"},
    {"9291", "port_b; end; 1-8 *0"},
    {"9401", "port_f"},
    {"0657", "port_pair; end"},
    {"305", "port_std; end; 1-10 *0"},
    {"9288", "port_std; end; 1-8 *0"},
};

// Empty numbers and how they are keyed back.
const SweepClearForm clear_forms[] = {
    {"0000 0083", "00", nullptr},
    {"0089 141 162 163 272 274 275 278 297 371 423 615 619 726 763 9113 9320 9400 9412 9435 "
     "9482 9521 9522 9600",
     "0", nullptr},
    {"9420", "0", nullptr, "S"},  // the board addresses of the factory image fill every group but on S
    {"351", "000", nullptr},  // port 000 with nothing behind it clears the entry
    {"9210 9263", "000", nullptr},
    {"142 164 168 361 9306", "00000", nullptr},
    {"254 296", "000000", nullptr},  // the one-digit field before the number, then five zeros
    {"9308 9309", "000000", nullptr},
    {"165 166", "10", nullptr},  // kind 1 with a lone '0' clears the kind as well
    {"0081", nullptr, "a feature number is released (feature 999), never cleared"},
    {"0086", nullptr, "selector 2 stores the number keyed; it has no clear form"},
    {"103", nullptr, "a dial code of 0 shows nothing; keying '0' stores the code of '0'"},
    {"9141", nullptr, "the password is four characters; it has no clear form"},
    {"9211 9274", nullptr, "the number is stored as keyed; it has no clear form"},
    {"0082", nullptr, "a number is released through the address 999, not cleared"},
    {"9443", nullptr,
     "its clear form is the single digit '0', but the record's value field takes exactly four digits"},
    {"9300", nullptr, "the number must begin with a single '0'; it has no clear form"},
    {"9417", nullptr, "the time is four digits; the cleared image holds no digits"},
};

// Programmes whose GET and SET forms differ by design, each with its check.
const SweepException exceptions[] = {
    // Read-only displays: no value field.
    {"0200 0201 0203 0207 0208 0209 0215 0217 0218 0221 0222 288 9407 9485 9499", SweepCheck::read_only, nullptr,
     "a display without a value field"},
    // The address is a number of the length the numbering plan gives ('1'
    // and '8' three digits on the factory image, '*' one); the GET names its
    // holder (999: none).
    {"0206", SweepCheck::keyed, "*0206101##|*02061##|*0206A##", "a display whose address is a feature number",
     nullptr, "0206=101-0082,101c|--P|0206=*-999c"},

    // The GET refuses by design.
    {"0006", SweepCheck::no_get, "0", "accepted and stored nowhere; its GET is always invalid"},
    {"0014", SweepCheck::no_get, nullptr,
     "batch: gives a range of ports consecutive extension numbers; its GET is always invalid"},
    {"0013", SweepCheck::no_get, nullptr,
     "batch: lays consecutive port numbers onto a range of console keys; its GET is always invalid"},
    {"729", SweepCheck::no_get, "00",
     "clear-only: clears the port's numbers (with the copy of 0082) and re-sorts the number order (which "
     "takes members without a number too); its GET is always invalid",
     "name_sort_links_b name_sort_head_b port_ext_no port_ext_no_b"},
    {"771", SweepCheck::no_get, nullptr, "the programme lookup never finds 771: it cannot be keyed"},
    {"0211 0302 0303", SweepCheck::no_get, nullptr,
     "an entry naming no terminal is refused: the cleared image names none"},
    {"0210", SweepCheck::no_get, nullptr, "a line without a port is refused: the cleared image gives none"},

    // The factory image holds different values from port to port (or from
    // column to column), so a line that stores one value on a range or on
    // every column changes the others.
    {"110 117", SweepCheck::swept, nullptr,
     "column 00 stores the value on all 16 columns: the factory bitmaps hold column 1 only",
     "trunk_cfg:14:2:26 trunk_cfg:24:2:26"},
    {"111", SweepCheck::swept, nullptr,
     "the linear ports 33 and 34 of model S hold 190 in byte 1, the others 158: a range stores one of them",
     "port_cfg:1:1:44"},
    {"310 311 312 313", SweepCheck::swept, nullptr,
     "the ringing tables of the key telephones hold 11, those of the other ports 'c' (99): a range stores one "
     "of them",
     "port_p310"},
    {"881", SweepCheck::swept, nullptr,
     "bit 3 of byte 0 is set in the records 256..423 only (version step 0x0201): a range stores one value",
     "port_h068_g:0:1:4"},
    {"9296", SweepCheck::swept, nullptr,
     "the high nibble of byte 2 is 6 for the ports 256..639 only (version step 0x0201): a range stores one "
     "value",
     "port_h068_e:2:1:5"},
    {"9297 9298 9299", SweepCheck::swept, nullptr,
     "the low six bits of byte 12 are set by the version step 0x0201, which the two-bit fields of these "
     "programmes read as 3 and store back as another value",
     "sys_p9297_b:12:1:13"},

    // Confirmed entries.
    {"0011 0012", SweepCheck::other_form, nullptr,
     "batch, confirmed: applies a fixed set of settings (0011) or resets a range of ports (0012); the GET "
     "shows nothing"},
    {"869", SweepCheck::confirmed, nullptr, "asks Y:1/N:0 before it stores"},
    {"9361", SweepCheck::confirmed, nullptr,
     "asks Y:1/N:0; then loads the preset the value names into sys_h132_c (the cleared image holds none)",
     "sys_h132_c"},
    {"169", SweepCheck::confirmed, nullptr,
     "asks Y:1/N:0; presets bytes 0..3 of each line's record before the value (the cleared image holds 0 there)",
     "trunk_h167:0:4:5"},
    {"0034", SweepCheck::other_form, nullptr,
     "copy: asks Y:1/N:0, then copies the settings of one telephone to a range of ports; the GET shows the "
     "source and mode the last copy recorded"},

    // The system clear command.
    {"0007", SweepCheck::keyed, "*000700#0#",
     "the system clear command; terminal 1 is the installer's terminal of the factory image (word 52 of "
     "sys_opt_b): it asks Y:1/N:0, and the answer 0 clears nothing",
     nullptr, "0007=\xB8\xD8\xB1 Y:1/N:0 0P"},

    // Clear-only programmes.
    {"0205", SweepCheck::clear_only, "00",
     "clear-only: shows four numbers, takes 00; the SET marks the port in channel row 0", "channel"},
    {"9401", SweepCheck::clear_only, "0", "the address of an IP terminal can only be cleared here"},
    {"0214", SweepCheck::other_form, nullptr,
     "clear-only (entry 00 empties a line's log): the log is filled elsewhere; the cleared image holds every "
     "entry in use"},
    {"0219", SweepCheck::other_form, nullptr,
     "clear-only: empties records filled elsewhere; the cleared image holds every record in use, so the clear "
     "changes it; port 000 shows the count in use and the first port"},

    // The GET shows more than the SET takes.
    {"120 122", SweepCheck::other_form, nullptr, "shows two fields separated by '-'; the SET takes the first"},

    // A value stands in one place only: storing it empties the places that
    // hold it too, and the cleared image holds the same value everywhere.
    {"9525", SweepCheck::other_form, nullptr, "a pair stands in one entry only; the cleared image holds 0,0 in all"},
    {"9541", SweepCheck::other_form, nullptr,
     "a member number stands in one slot of a group only; the cleared image holds 000 in all"},

    // Bytes set besides the value.
    {"0030 728 9601 9602", SweepCheck::swept, nullptr, "the SET posts a key assignment in channel row 0",
     "channel"},
    {"0600", SweepCheck::swept, nullptr,
     "stores value + 2 in both nibbles of byte 11 as well (the cleared image holds 0 there)", "trunk_h083:11:1:18"},
    {"0701", SweepCheck::swept, nullptr,
     "stores 0..3 as 2, 7, 10, 15 and shows 0 for any other byte: the cleared 0 is stored as 2", "sys_opt_b:3:1"},
    {"9240 9241", SweepCheck::swept, nullptr, "a stored value sets the changed flag, byte 1 of sys_h002_b",
     "sys_h002_b:1:1"},
    {"9521 9522", SweepCheck::swept, nullptr,
     "clearing the number of a group port in no line marks its terminal record empty", "term_rec:0:3:98"},
    {"9419", SweepCheck::swept, nullptr, "a stored range sets bit 0 of byte 640 of sys_h110", "sys_h110:640:1"},
};

// Values of the cleared image that the SET refuses.
const SweepRefusedValue refused_values[] = {
    {"0629 0630 0631 0632 0633", "a value of 0 is refused"},
    {"406 503", "values 1..2 or 1..3"},
    {"0634 0635", "values 1..7"},
    {"0636 0637 0664 0665 0666 0667", "values 1..7"},
    {"256 610 764 871 9149 9269", "values 1..9"},
    {"402 407 441 9171 9172 9181 9184 9266 9292", "message numbers 1..300 and 900 (and 999): no 0"},
    {"440 643 761 836 9115 9528", "values from 1 (1..9, 1..48)"},
    {"611 624 625 9117 9164 9177 9423 9434 9440", "values from 1 (1..8, 1..96 ...)"},
    {"619 763", "the second half is taken only when the first is full"},
    {"664", "values from 1 (1..63, 1..95) or 99"},
    {"712 9222", "values 1..7"},
    {"737 9290", "a value from 1 in the first or second field"},
    {"0008", "a SET of the value already stored is refused"},
    {"0087", "values 1..18"},
    {"0096", "the kind is 1..2"},
    {"0220", "the month is 1..12 and the day 1..31"},
    {"0620", "stored as value + 2 and shown as s + 6 for a stored 0 or 1: the cleared 0 shows 6 (values 0..5)"},
    {"149", "values 1..4"},
    {"167", "numbers 1..16"},
    {"280", "port 000 is taken only as the clear form 000 (flags left out)"},
    {"314", "values 1..10"},
    {"401", "values 1..2"},
    {"413", "values 3..8"},
    {"701", "unit codes 11..56"},
    {"742", "values 1..8"},
    {"745", "values 1..4"},
    {"9100 9104 9109 9167 9203 9282 9283", "a value from 1 (or 2) in one of the fields"},
    {"9146 9170 9325", "values 1..180"},
    {"9155", "a number 301..899 in the second field"},
    {"9160", "values 1..999"},
    {"9204", "values 1..9"},
    {"9315", "values 2..998"},
    {"9326", "values 1..255"},
    {"419", "byte 42 of port_cfg is 8 on the factory image: mode 5, above the 3 that 419 takes with the factory "
            "options"},
    {"9639", "a value of 0 is taken only as the clear form 000 (flag and selector left out)"},
    {"9400", "addresses 0..2 are shown also when 0.0.0.0, which their SET refuses (last octet 1..254)"},
    {"9422", "values 20..255"},
    {"9438", "values 1..6"},
    {"9441", "values 1..4"},
    {"9455", "values 536..1460, multiples of 4"},
    {"9482", "entry 1 is the own site on the cleared image (high nibble 0 of sys_opt_g byte 5)"},
    {"9536", "first field 3..15"},
    {"9542", "000 names no port and no number 1..96"},
};

// Starting values of the short-value probe, and the short value fields it
// cannot key.
const SweepShortValue short_values[] = {
    {"740", "101,00", "the number is read only behind a port; the cleared image holds none"},
    {"0097 614", "00,00", "the cleared image shows the optional fields empty"},
    {"0014", nullptr, "its GET is always invalid: nothing shows what a line stored (the number is read digit by digit)"},
    {"601", nullptr, "the factory image shows the mode 7 with the two times empty: there is no value to shorten"},
    {"616", nullptr, "the factory image shows the kind 11, which takes no values: there is no value to shorten"},
};

}  // namespace

// The arrays have internal linkage, so other files reach the rows only through these spans. A span
// takes its length from the array, so a new row needs no count elsewhere, and the array's static
// storage keeps the view valid for the whole run. Programme numbers are text whose leading zeros
// count: "0301" takes "1-64; end" while "301" takes "1-96; end", and "0303" takes "1-32" while
// "303" takes "port_std; end". A semicolon parts the address fields in keying order, so 9319 with
// "0-2; 0-23; 0-1" has three. A programme whose valid addresses change must move to another row,
// not have its shared row edited.
const std::span<const SweepAddressRule> sweep_address_rules{address_rules};
// A row fills either the second member, the digits that clear the entry, or the third, the reason
// why no such line exists; the other one is nullptr. The digit count is part of the form: 0089 is
// cleared with "0", 351 with "000" and 142 with "00000", so the zeros must not be shortened or
// merged into one row. The text covers all the value fields that are keyed, not just the number,
// which is why 165 and 166 need "10" and not "0". The 9420 row alone fills the fourth member,
// which limits it to one model.
const std::span<const SweepClearForm> sweep_clear_forms{clear_forms};
// The check decides how the rest of a row is filled. A keyed row holds its lines and the expected
// answers as two lists split by '|', matched by position: 0206 has three lines and three answers,
// so adding a line means adding an answer. A swept row still goes through the ordinary GET, SET,
// GET, and its last text names the image bytes its reason speaks of: an area, then the first byte
// and the number of bytes, so "trunk_h167:0:4" in the 169 row covers bytes 0..3. Keep such a text
// narrow, since a wider one would also cover changes the reason does not explain.
const std::span<const SweepException> sweep_exceptions{exceptions};
// A row gives the reason only, not the value, so it holds just as long as the factory image and
// the range the SET takes stay as they are; a change to either calls for another look at the row.
// Mostly the image shows 0 where the SET starts higher: 9455 takes 536..1460, so 0 falls below the
// range. Not every row is about 0, though: 419 is refused because a stored 8 gives mode 5, above
// its limit of 3. A programme may stand among the clear forms as well, as 619 does: its shown
// value is refused, yet "0" clears it.
const std::span<const SweepRefusedValue> sweep_refused_values{refused_values};
// The second member is the value stored before the digits are shortened, or nullptr where the
// probe cannot work; the third gives the reason in both cases. A starting value must fill the
// fields the probed one depends on: 740 reads its number only behind a port, so "101,00" supplies
// 101 first, and with the port left empty a shortened number would not be read at all. The nullptr
// rows differ in cause: 0014 has no GET to compare with, in line with its no_get row among the
// exceptions, while 601 and 616 show no value on the factory image, so a changed image could make
// them testable.
const std::span<const SweepShortValue> sweep_short_values{short_values};
