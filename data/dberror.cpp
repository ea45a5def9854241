#include "dberror.h"

DbError::DbError(QString message, QString statement, Kind kind)
    : m_message(std::move(message)), m_statement(std::move(statement)), m_what(m_message.toUtf8()),
      m_kind(kind)
{}
