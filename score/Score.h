#ifndef SCORE_H
#define SCORE_H

#include <QString>

// One entry of a high-score table: a name and an integer score.
class CScore
{
public:
    CScore();

    void SetScore(int score);
    int GetScore();
    void SetName(QString name);
    QString GetName();

private:
    qint32 m_nScore;
    QString m_strName;
};

#endif
