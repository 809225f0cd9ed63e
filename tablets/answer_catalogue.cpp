// The letter map and the answers as data. The texts are broken by hand into
// lines that fit their fields; the widths are fixed per answer, not taken
// from the text.
#include "tablets/answer_catalogue.h"

#include "suite/colours.h"

namespace tablets {

namespace colour = suite::colour;

const std::array<int, 26> letterMap = {
    25, 15, 5, 14, 16, 6, 13, 7, 18, 24, 8, 17, 1,  // A .. M
    9, 10, 22, 3, 12, 24, 19, 2, 24, 4, 20, 21, 11,  // N .. Z
};

// number, shape, foreground, background, top row, left column, width, lines
// (the letters that lead to each answer are letterMap's). Answers 10, 17 and
// 22 select the bright backgrounds yellow, bright white and light green,
// which show as brown, white and green.
const std::array<TabletAnswer, 24> answerCatalogue = {{
    {1, AnswerShape::box, colour::black, colour::green, 10, 15, 52, {
        "If thou art a man, a good wife awaits thee, and",
        "with her riches that shall not fail; many children",
        "shall gather at thy table, and thou shalt come to",
        "a green old age. If a woman, a faithful lover is",
        "near, and thy marriage shall be early and blessed.",
    }},
    {2, AnswerShape::box, colour::black, colour::red, 10, 17, 44, {
        "Thou shalt lose a friend, a suit at law",
        "and money besides. Thy lover is false to",
        "thee, and thy partner deals ill with thee.",
    }},
    {3, AnswerShape::box, colour::black, colour::green, 10, 15, 52, {
        "Great good fortune is written here for thee. Sudden",
        "prosperity comes upon thee; the mighty shall hold",
        "thee in honour, and a letter brings news of weight.",
    }},
    {4, AnswerShape::box, colour::white, colour::red, 12, 19, 39, {
        "A LETTER COMETH TO TELL OF MONEY LOST.",
    }},
    {5, AnswerShape::box, std::nullopt, std::nullopt, 10, 17, 48, {
        "Look to the moles upon thy body and learn",
        "what each foretells; so shalt thou come to",
        "know thyself better than any tablet can tell.",
    }},
    {6, AnswerShape::box, colour::black, colour::white, 12, 17, 47, {
        "Ill success attends thee. What thou hast",
        "undertaken shall fail, and come to nothing.",
    }},
    {7, AnswerShape::box, colour::black, colour::cyan, 10, 14, 53, {
        "If thou art a woman, thou shalt wed a husband",
        "handsome, rich and constant; or if thou art wed,",
        "thy partner shall prove faithful and of good",
        "family. If thou art a man, the same is promised",
        "thee: a true companion, fair and well-born.",
    }},
    {8, AnswerShape::box, colour::black, colour::brown, 10, 17, 46, {
        "This is a good sign. The hopes that thou",
        "holdest now shall be fulfilled, and fresh",
        "hopes are even now in the making for thee.",
    }},
    {9, AnswerShape::box, colour::black, colour::green, 10, 17, 47, {
        "If thou art wed and not yet fifty, little ones",
        "may still be born to thee. If thou art single,",
        "thy marriage shall come upon thee suddenly.",
    }},
    {10, AnswerShape::box, colour::black, colour::yellow, 10, 17, 47, {
        "A friend beyond the seas shall come home to",
        "thee laden with riches, and all thy house",
        "shall have profit of his good fortune.",
    }},
    {11, AnswerShape::box, colour::black, colour::cyan, 10, 17, 46, {
        "Thou doubtest the faith of thy husband or",
        "wife, and not without cause. If thou art",
        "single, thou art badly deceived; beware.",
    }},
    {12, AnswerShape::box, colour::black, colour::green, 10, 17, 48, {
        "Rare is this number, and marked with holy",
        "signs. Whatever thou undertakest shall",
        "prosper, and success shall follow thee.",
    }},
    {13, AnswerShape::box, colour::black, colour::green, 10, 17, 44, {
        "The loan thou hopest for shall not be",
        "granted; it ends in disappointment.",
    }},
    {14, AnswerShape::box, colour::black, colour::brown, 10, 17, 45, {
        "The old man on whom thou reliest shall",
        "take a wife, and a child shall be born.",
    }},
    {15, AnswerShape::box, colour::black, colour::white, 10, 17, 46, {
        "Thou art poor and little regarded among",
        "men; yet thy friends ought to help thee,",
        "and if thou ask them, they shall do so.",
    }},
    {16, AnswerShape::box, colour::black, colour::brown, 10, 17, 46, {
        "A sudden journey is before thee, with a",
        "pleasant companion at thy side, and it",
        "shall turn to the good of all thy house.",
    }},
    {17, AnswerShape::box, colour::black, colour::brightWhite, 10, 17, 44, {
        "Thou scornest these tablets before company,",
        "yet in secret thou trustest them. Beware:",
        "such double dealing shall be found out, and",
        "shall bring thee to open disgrace.",
    }},
    {18, AnswerShape::box, colour::black, colour::white, 10, 17, 47, {
        "Of a sudden thou shalt meet one of the other",
        "sex, and many shall stand against it; yet",
        "persevere, for perseverance shall be repaid.",
    }},
    {19, AnswerShape::box, colour::black, colour::green, 10, 19, 42, {
        "Keep a watchful eye upon thy debtors,",
        "and be ready: a letter full of abuse",
        "may soon come into thy hands.",
    }},
    {20, AnswerShape::box, colour::white, colour::red, 10, 17, 46, {
        "Thy partner is given to drink, and thy",
        "trade is poor. Thou shalt never be poor,",
        "yet neither shalt thou ever be happy.",
    }},
    {21, AnswerShape::box, colour::black, colour::green, 10, 17, 47, {
        "A letter shall tell thee of the death of a",
        "relation whom thou lovedst but little; yet",
        "he leaves thee a legacy, and not a small one.",
    }},
    {22, AnswerShape::box, colour::black, colour::lightGreen, 10, 17, 43, {
        "Be prudent, for much hangs upon thyself.",
        "Walk warily, and the end of thy affairs",
        "shall for the most part be good.",
    }},
    {24, AnswerShape::panel, colour::yellow, colour::blue, 11, 19, 45, {
        "This is not thy day; the odds stand against",
        "thee. Come back and try again tomorrow.",
    }},
    {25, AnswerShape::box, colour::black, colour::white, 10, 17, 44, {
        "An unlucky number. Mind well thy conduct,",
        "for justice is slow but sure, and in the",
        "end it overtakes the wicked, however far",
        "they run. Let this be thy warning.",
    }},
}};

const TabletAnswer* findAnswer(int number) {
    for (const TabletAnswer& answer : answerCatalogue)
        if (answer.number == number) return &answer;
    return nullptr;
}

}  // namespace tablets
