/*
 * Stores a score, zero at first, and a name, empty until set.
 */
#include "score/Score.h"

CScore::CScore()
    : m_nScore(0)
{
}

void CScore::SetScore(int score)
{
    m_nScore = score;
}

int CScore::GetScore()
{
    return m_nScore;
}

void CScore::SetName(QString name)
{
    m_strName = name;
}

QString CScore::GetName()
{
    return m_strName;
}
